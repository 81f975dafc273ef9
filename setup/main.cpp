#include "platform/pc.h"
#include "setup/app/setup_main.h"

int ProgramMain(int argc, char** argv) { SetupMain(argc, argv); }
