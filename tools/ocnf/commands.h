// ocnf's commands: show, get, set, export, import, diff and reference.
#pragma once

#include <string>
#include <vector>

namespace ocnf {

// Runs the command line after the program's name; the exit status.
int Main(const std::vector<std::string>& args);

}  // namespace ocnf
