// splash_stream FILE: paints the run-length stream that FILE holds (up to 4 KB) as
// splash paints its picture, with the painter of the build (the DOS one is
// hand-written), and ends with the painter's status; 2 when FILE cannot be read.
#include "platform/pc.h"
#include "splash/splash_painter.h"

int ProgramMain(int argc, char** argv) {
  static uint8_t stream[4096];
  int16_t file = argc > 1 ? DosOpenRead(argv[1]) : NoFile;
  uint16_t length;
  if (file == NoFile || !DosRead(file, stream, sizeof stream, &length)) return 2;
  DosClose(file);
  char dollar[] = "$";
  char* args[] = {argv[0], dollar, nullptr};
  return PaintSplashStream(2, args, stream, length);
}
