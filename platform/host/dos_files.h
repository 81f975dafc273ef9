// DOS's file services over the current directory (dos_files.cpp).
#pragma once

#include <string>

namespace pc {

// The host file a DOS name means: the name itself when it exists, else the entry of
// its directory that matches it without regard to case, else the name as given (a
// file yet to be made).
std::string HostName(const char* name);

}  // namespace pc
