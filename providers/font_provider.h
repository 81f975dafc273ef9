// ODAMI.FNT: copies the glyph sets a six-character set code asks for into the three
// font blocks its parent names.
#pragma once

// ODAMI.FNT HANGUL LATIN SPECIAL CODE [...]: 0 once the copies asked for are done
// (also when none is asked for); 1, with nothing copied, when an argument is missing,
// the code is not six characters long or an address is not "%x:%x".
int ProvideFonts(int argc, char** argv);
