#include "window_keys.h"

#include <string>

#include "platform/host/key_names.h"

namespace pcrun {

namespace {

// The keys that have scan codes of their own: plain, Shift, Ctrl and Alt words.
struct SpecialKey {
  SDL_Keycode key;
  uint16_t plain, shift, ctrl, alt;
};

constexpr SpecialKey SpecialKeys[] = {
    {SDLK_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  {SDLK_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDLK_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},  {SDLK_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDLK_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},     {SDLK_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {SDLK_UP, 0x4800, 0x4800, 0x8D00, 0x9800},      {SDLK_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDLK_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},    {SDLK_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDLK_HOME, 0x4700, 0x4700, 0x7700, 0x9700},    {SDLK_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDLK_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},  {SDLK_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDLK_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},  {SDLK_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
    {SDLK_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00}, {SDLK_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {SDLK_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700}, {SDLK_KP_DIVIDE, 0x352F, 0x352F, 0x9500, 0xA400},
    {SDLK_F11, 0x8500, 0x8700, 0x8900, 0x8B00},     {SDLK_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The keypad's digits and point, with Num Lock on: the digit with the keypad's scan code.
constexpr struct {
  SDL_Keycode key;
  uint16_t word;
} KeypadKeys[] = {
    {SDLK_KP_7, 0x4737}, {SDLK_KP_8, 0x4838}, {SDLK_KP_9, 0x4939}, {SDLK_KP_4, 0x4B34},
    {SDLK_KP_5, 0x4C35}, {SDLK_KP_6, 0x4D36}, {SDLK_KP_1, 0x4F31}, {SDLK_KP_2, 0x5032},
    {SDLK_KP_3, 0x5133}, {SDLK_KP_0, 0x5230}, {SDLK_KP_PERIOD, 0x532E},
};

// The US layout's shifted characters of the unshifted keys.
char Shifted(char c) {
  constexpr const char* Plain = "1234567890-=[]\\;',./`";
  constexpr const char* Upper = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; Plain[i] != 0; ++i)
    if (Plain[i] == c) return Upper[i];
  return c;
}

}  // namespace

std::optional<uint16_t> BiosKeyWord(SDL_Keycode key, uint16_t modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  bool alt = (modifiers & KMOD_ALT) != 0;
  for (const SpecialKey& k : SpecialKeys)
    if (k.key == key) return alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
  for (const auto& k : KeypadKeys)
    if (k.key == key) return k.word;
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    uint16_t n = static_cast<uint16_t>(key - SDLK_F1);
    uint16_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return static_cast<uint16_t>((base + n) << 8);
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    char letter = static_cast<char>('A' + (key - SDLK_a));
    if (alt) return pc::KeyWordByName(std::string("Alt-") + letter);
    if (ctrl) return pc::KeyWordByName(std::string("Ctrl-") + letter);
    bool upper = shift != ((modifiers & KMOD_CAPS) != 0);
    return pc::TypedKeyWord(upper ? letter : static_cast<char>(letter - 'A' + 'a'));
  }
  if (key >= SDLK_SPACE && key < 0x7F) {
    char c = static_cast<char>(key);
    if (alt && c >= '0' && c <= '9') return static_cast<uint16_t>((c == '0' ? 0x81 : 0x78 + (c - '1')) << 8);
    if (alt && c == '-') return 0x8200;
    if (alt && c == '=') return 0x8300;
    if (ctrl || alt) return std::nullopt;
    return pc::TypedKeyWord(shift ? Shifted(c) : c);
  }
  return std::nullopt;
}

bool IsCtrlBreak(SDL_Keycode key, uint16_t modifiers) {
  return (key == SDLK_PAUSE || key == SDLK_CANCEL) && (modifiers & KMOD_CTRL) != 0;
}

}  // namespace pcrun
