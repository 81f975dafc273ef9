// The Hercules graphics card.
//   port 0x3BF        configuration: bit 0 allow graphics, bit 1 map the second page
//   port 0x3B8        mode control: bit 1 graphics, bit 3 picture on, bit 5 blink,
//                     bit 7 show the second page (B800:0000) instead of the first (B000:0000)
//   port 0x3B4/0x3B5  6845 CRTC index and data, R0..R17
//   port 0x3BA        status (read): bit 7 vertical retrace, bit 0 display enable off
// The picture is taken from the registers: R1 character clocks across (16 pixels each
// in graphics, 8 in text), R6 rows, R9 + 1 scan lines a row (each scan line of a row in
// its own 8 KB bank), R12/R13 the start address. The graphics table 0x31, 0x28, 0x29,
// 0x08, 0x68, 0x02, 0x64, 0x65, 0x02, 0x03, 0x02, 0x01 with mode 0x9E gives 640x400
// from B800:0000; the text table (R1 = 80, R6 = 25) gives monochrome text at B000:0000.
// Writing the mode port makes the card the displayed adapter; a BIOS mode set gives the
// display back to the BIOS's mode.
#pragma once

#include <cstdint>

namespace pc {

enum class HerculesConfig : uint8_t { AllowGraphics = 0x01, SecondPage = 0x02 };
enum class HerculesMode : uint8_t { Graphics = 0x02, PictureOn = 0x08, Blink = 0x20, ShowSecondPage = 0x80 };

constexpr uint8_t HerculesCrtcRegisters = 18;

struct HerculesState {
  uint8_t config;
  uint8_t mode;
  uint8_t crtcIndex;
  uint8_t crtc[HerculesCrtcRegisters];
  uint8_t displayed;  // the card, not the BIOS mode, makes the picture
};

struct MachineState;

constexpr uint16_t HerculesIndexPort = 0x3B4;
constexpr uint16_t HerculesDataPort = 0x3B5;
constexpr uint16_t HerculesModePort = 0x3B8;
constexpr uint16_t HerculesStatusPort = 0x3BA;
constexpr uint16_t HerculesConfigPort = 0x3BF;
constexpr uint16_t HerculesPorts[] = {HerculesIndexPort, HerculesDataPort, HerculesModePort, HerculesStatusPort,
                                      HerculesConfigPort};
uint8_t HerculesRead(MachineState& m, uint16_t port);
void HerculesWrite(MachineState& m, uint16_t port, uint8_t value);
// Power-on: every register clear, the BIOS's mode on the screen.
void InitHercules(MachineState& m);

// The picture the registers describe.
struct HerculesPicture {
  bool graphics;
  bool pictureOn;
  uint32_t base;        // linear address of the page shown
  uint16_t startBytes;  // CRTC start address, in bytes from the page
  uint16_t columns;     // character clocks across
  uint16_t rows;        // character rows
  uint16_t scanLines;   // scan lines a row
};
HerculesPicture HerculesGeometry(const MachineState& m);

}  // namespace pc
