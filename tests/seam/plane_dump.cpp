// plane_dump PROGRAM ARGS...: a test parent for splash. Sets EGA mode 0x10, runs
// PROGRAM, then writes the four planes of scan lines 0 to 349 and the Map Mask it left
// to PLANES.BIN (4 x 28,000 bytes, then one byte), returns to text mode and exits with
// the child's status (254 when it could not be started).
#include "platform/pc.h"

int ProgramMain(int argc, char** argv) {
  if (argc < 2) return 2;
  BiosSetVideoMode(0x10);
  int16_t status = DosExec(argv[1], const_cast<const char* const*>(argv + 1));
  OutB(0x3C4, 2);
  uint8_t mapMask = InB(0x3C5);
  int16_t file = DosCreate("PLANES.BIN");
  static uint8_t chunk[1000];
  uint16_t done;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    OutB(0x3CE, 4);  // Graphics Controller: read map select
    OutB(0x3CF, plane);
    for (uint16_t at = 0; at < 28000; at += sizeof chunk) {
      FarCopyIn(chunk, MakeFar(0xA000, at), sizeof chunk);
      DosWrite(file, chunk, sizeof chunk, &done);
    }
  }
  OutB(0x3CF, 0);
  DosWrite(file, &mapMask, 1, &done);
  DosClose(file);
  BiosSetVideoMode(3);
  return status < 0 ? 254 : status;
}
