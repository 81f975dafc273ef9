#include "platform/pc.h"
#include "providers/icon_provider.h"

int ProgramMain(int argc, char** argv) { return ProvideIcons(argc, argv); }
