// splview: shows the title picture the way the terminal shows it at start-up. It sets
// up the 640x350 EGA screen that SPLASH.COM paints into, lets it paint, holds the picture
// until a key and gives the screen back in text mode. Ends with SPLASH.COM's status, or
// 254 with a message when it cannot be started.
#include "platform/pc.h"

int ProgramMain(int, char**) {
  BiosSetVideoMode(0x10);
  static const char* const splashArgs[] = {"SPLASH.COM", "$", nullptr};
  int16_t status = DosExec(splashArgs[0], splashArgs);
  if (status == 0) BiosReadKey();
  BiosSetVideoMode(3);
  if (status < 0) {
    ConsoleWrite("SPLASH.COM not found\n");
    return 254;
  }
  return status;
}
