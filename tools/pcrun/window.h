// pcrun's window: the screen scaled, the keyboard into the machine's live key queue, and
// the speaker on the sound device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/video_render.h"

namespace pcrun {

class Window {
 public:
  // A window titled `title`, or null with *error set (no display, no SDL).
  static std::unique_ptr<Window> Open(const std::string& title, std::string* error);
  ~Window();

  // Takes the window's events: keys go to the machine. False once the window is closed.
  bool Pump();
  // Shows a frame (scaled to the window, lines doubled for a 200-line mode).
  void Show(const pc::Frame& frame);
  // Plays samples at the speaker's rate; nothing when there is no sound device.
  void Play(const int16_t* samples, uint32_t count);

 private:
  Window() = default;
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

}  // namespace pcrun
