#include "music/tune_player.h"
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) { return RunTune3(argc, argv); }
