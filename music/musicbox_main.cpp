#include "music/music_box.h"
#include "platform/pc.h"

int ProgramMain(int, char**) { return RunMusicBox(); }
