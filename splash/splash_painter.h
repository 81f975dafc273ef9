// splash: paints the title picture into the planes of a 640x350 16-colour EGA screen.
#pragma once

#include <cstdint>

// splash $...: 0 once painted (fully or as far as the stream reaches); 255, touching
// nothing, without a first argument that begins with "$".
int PaintSplash(int argc, char** argv);
// The same for any stream of the picture's run-length code.
int PaintSplashStream(int argc, char** argv, const uint8_t* stream, uint16_t length);
// Expands the stream into the four planes (splash_planes.cpp, splash_planes_dos.S).
void PaintPlanes(const uint8_t* stream, uint16_t length);
