#include "setup/core/setup_main.h"

// Apart from the start-up so that drawing code links without the rest of setup.
FontBuffers fontBuffers;
