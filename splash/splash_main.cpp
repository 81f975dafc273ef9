#include "platform/pc.h"
#include "splash/splash_painter.h"

int ProgramMain(int argc, char** argv) { return PaintSplash(argc, argv); }
