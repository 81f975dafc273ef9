#include "platform/pc.h"
#include "setup/core/setup_main.h"

int ProgramMain(int argc, char** argv) { SetupMain(argc, argv); }
