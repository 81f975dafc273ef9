#include "platform/pc.h"
#include "providers/font_provider.h"

int ProgramMain(int argc, char** argv) { return ProvideFonts(argc, argv); }
