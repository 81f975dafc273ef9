#include "window.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/host/host_bios.h"
#include "platform/host/speaker.h"
#include "window_keys.h"

namespace pcrun {

namespace {

constexpr uint32_t AudioQueueMaxBytes = pc::SpeakerSampleRateHz * 2 / 2;  // half a second
constexpr int InitialWidth = 640;
constexpr int InitialHeight = 480;

// What SDL's drivers (D-Bus, X11, the sound server) keep for the life of the process is
// no leak of ours: allocations made inside SDL's calls are not reported.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  ~DriverAllocations() {}
#endif
};

// While SDL looks for a sound device, ALSA's library writes its own lines about each
// device it cannot open straight to standard error; pcrun says in one line what
// matters. Nothing else runs meanwhile: the program starts after the window opens.
class StderrSilenced {
 public:
  StderrSilenced() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StderrSilenced() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_;
};

// The largest whole scale at which a picture of w x h fits into 90% of the desktop.
int FittingScale(int w, int h) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
  int scale = std::min(desktop.w * 9 / 10 / w, desktop.h * 9 / 10 / h);
  return std::max(scale, 1);
}

}  // namespace

struct Window::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  SDL_AudioDeviceID audio = 0;
};

std::unique_ptr<Window> Window::Open(const std::string& title, std::string* error) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    *error = "--window needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  DriverAllocations unreported;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("--window needs a display: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; asked for by name
  // (SDL_VIDEODRIVER) they are the user's choice.
  std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_Quit();
    *error = "--window needs a display: no X11 or Wayland display found (is DISPLAY set?)";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window);
  w->sdl_ = std::make_unique<Sdl>();
  Sdl& s = *w->sdl_;
  int scale = FittingScale(InitialWidth, InitialHeight);
  s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, InitialWidth * scale,
                              InitialHeight * scale, SDL_WINDOW_RESIZABLE);
  if (s.window == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (s.renderer == nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer == nullptr) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  {
    StderrSilenced quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = pc::SpeakerSampleRateHz;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (s.audio != 0) SDL_PauseAudioDevice(s.audio, 0);
    }
  }
  if (s.audio == 0) std::fprintf(stderr, "pcrun: no sound device (%s): the window stays silent\n", SDL_GetError());
  return w;
}

Window::~Window() {
  DriverAllocations unreported;
  if (!sdl_) {
    SDL_Quit();
    return;
  }
  if (sdl_->audio != 0) SDL_CloseAudioDevice(sdl_->audio);
  if (sdl_->texture != nullptr) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer != nullptr) SDL_DestroyRenderer(sdl_->renderer);
  if (sdl_->window != nullptr) SDL_DestroyWindow(sdl_->window);
  SDL_Quit();
}

bool Window::Pump() {
  DriverAllocations unreported;
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type != SDL_KEYDOWN) continue;
    SDL_Keycode key = e.key.keysym.sym;
    uint16_t modifiers = e.key.keysym.mod;
    if (IsCtrlBreak(key, modifiers)) {
      pc::PushLiveBreak();
    } else if (std::optional<uint16_t> word = BiosKeyWord(key, modifiers)) {
      pc::PushLiveKey(*word);
    }
  }
  return open;
}

void Window::Show(const pc::Frame& frame) {
  DriverAllocations unreported;
  Sdl& s = *sdl_;
  if (s.texture == nullptr || s.textureWidth != frame.width || s.textureHeight != frame.height) {
    if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                  frame.height);
    s.textureWidth = frame.width;
    s.textureHeight = frame.height;
    // A 200-line screen was shown with its lines doubled.
    int shownHeight = frame.height <= 200 ? frame.height * 2 : frame.height;
    SDL_RenderSetLogicalSize(s.renderer, frame.width, shownHeight);
    int scale = FittingScale(frame.width, shownHeight);
    SDL_SetWindowSize(s.window, frame.width * scale, shownHeight * scale);
  }
  if (s.texture == nullptr) return;
  SDL_UpdateTexture(s.texture, nullptr, frame.rgb.data(), frame.width * 3);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  SDL_RenderPresent(s.renderer);
}

void Window::Play(const int16_t* samples, uint32_t count) {
  DriverAllocations unreported;
  if (sdl_->audio == 0 || count == 0) return;
  if (SDL_GetQueuedAudioSize(sdl_->audio) > AudioQueueMaxBytes) return;  // behind: drop, stay current
  SDL_QueueAudio(sdl_->audio, samples, count * 2);
}

}  // namespace pcrun
