// The reference of every setting and of the O.CNF layout (docs/settings.md).
#pragma once

#include <string>

namespace ocnf {

std::string Reference();

}  // namespace ocnf
