#pragma once
#include <cstdint>

// The splash picture as splash paints it: scan lines from the top, each 80
// bytes of plane 0, then planes 1, 2 and 3, most significant bit leftmost.
// A byte of 0x00..0xBF stands for itself; 0xC0..0xFF repeats the next byte
// (its low six bits) times. The stream covers exactly 350 scan lines.
// Drawn by tools/splash/draw_title.py, coded by tools/splash/encode_splash.py.
extern const uint8_t SplashImage[];
extern const uint16_t SplashImageSize;
