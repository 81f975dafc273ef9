// Johab texts of setup (labels, prompts) as UTF-8, for people and documents.
#pragma once

#include <string>
#include <string_view>

namespace ocnf {

// Hangul syllables by setup's own Johab code, special glyph 40 (the ms sign that the
// time labels end in) as U+33B3, ASCII as it is; any other byte or pair as U+FFFD.
std::string JohabToUtf8(std::string_view johab);

}  // namespace ocnf
