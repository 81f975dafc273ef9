// splash's command line, and the picture it paints (splash_image.h).
#include "splash/splash_painter.h"

#include "splash/splash_image.h"

int PaintSplash(int argc, char** argv) { return PaintSplashStream(argc, argv, SplashImage, SplashImageSize); }

int PaintSplashStream(int argc, char** argv, const uint8_t* stream, uint16_t length) {
  if (argc < 2 || argv[1][0] != '$') return 255;
  PaintPlanes(stream, length);
  return 0;
}
