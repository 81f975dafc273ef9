// ocnf: setup's settings from the command line.
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) { return ocnf::Main(std::vector<std::string>(argv + 1, argv + argc)); }
