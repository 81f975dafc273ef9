// pcrun_render_bench: how long the renderer takes for a frame of each screen layout
// (the figure in docs/pcrun.md). Build without sanitizers for a meaningful number.
#include <chrono>
#include <cstdio>

#include "platform/host/machine.h"
#include "platform/host/video_render.h"
#include "platform/pc.h"

int main() {
  const struct {
    const char* name;
    uint8_t mode;
  } Layouts[] = {{"640x400 banked (mode 69h)", 0x69}, {"640x480 planar (mode 12h)", 0x12},
                 {"640x400 text (mode 3)", 0x03}, {"640x350 planar (mode 10h)", 0x10}};
  constexpr int Frames = 500;
  pc::CreateMachine();
  for (const auto& l : Layouts) {
    BiosSetVideoMode(l.mode);
    pc::MachineState& m = pc::Machine();
    for (uint32_t i = 0; i < 0x10000; ++i) {
      m.memory[0xB0000 + i] = static_cast<uint8_t>(i * 7);
      for (int p = 0; p < 4; ++p) m.planes[p][i] = static_cast<uint8_t>(i * (p + 3));
    }
    pc::Frame frame;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i) pc::RenderFrame(m, frame);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Frames;
    std::printf("%-28s %6.2f ms a frame\n", l.name, ms);
  }
  return 0;
}
