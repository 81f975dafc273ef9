#include "platform/libc/text.h"

namespace {

struct Sink {
  char* buf;
  uint16_t size;
  uint16_t used;
  void Put(char c) {
    if (used + 1 < size) buf[used++] = c;
  }
};

void PutPadded(Sink& out, const char* text, uint16_t length, int width, bool left, char pad) {
  int fill = width > length ? width - length : 0;
  if (!left) {
    // Zero padding goes after a sign, as printf puts it.
    if (pad == '0' && length > 0 && (*text == '-' || *text == '+')) {
      out.Put(*text++);
      --length;
    }
    while (fill-- > 0) out.Put(pad);
  }
  for (uint16_t i = 0; i < length; ++i) out.Put(text[i]);
  if (left)
    while (fill-- > 0) out.Put(' ');
}

// Digits of value in the given base, most significant first; returns the count.
uint16_t Digits(char* out, uint32_t value, uint16_t base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[12];
  uint16_t n = 0;
  do {
    reversed[n++] = digits[value % base];
    value /= base;
  } while (value != 0);
  for (uint16_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

int FormatTextV(char* buf, uint16_t size, const char* format, va_list args) {
  Sink out{buf, size, 0};
  for (const char* f = format; *f != 0; ++f) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    ++f;
    bool left = false;
    char pad = ' ';
    for (;; ++f) {
      if (*f == '-') left = true;
      else if (*f == '0') pad = '0';
      else break;
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    if (left) pad = ' ';
    char num[16];
    switch (*f) {
      case 's': {
        const char* s = va_arg(args, const char*);
        PutPadded(out, s, TextLength(s), width, left, ' ');
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        PutPadded(out, &c, 1, width, left, ' ');
        break;
      }
      case 'd': {
        int v = va_arg(args, int);
        uint16_t n = 0;
        uint32_t magnitude = static_cast<uint32_t>(v);
        if (v < 0) {
          num[n++] = '-';
          magnitude = 0u - magnitude;
        }
        n += Digits(num + n, magnitude, 10, false);
        PutPadded(out, num, n, width, left, pad);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t v = va_arg(args, unsigned);
        uint16_t n = Digits(num, v, *f == 'u' ? 10 : 16, *f == 'X');
        PutPadded(out, num, n, width, left, pad);
        break;
      }
      case 'p': {
        char text[FarAddressTextSize];
        FormatFarAddress(text, va_arg(args, FarPtr));
        PutPadded(out, text, FarAddressTextSize - 1, width, left, ' ');
        break;
      }
      case '%':
        out.Put('%');
        break;
      case 0:
        --f;  // a lone '%' at the end: stop
        break;
      default:
        out.Put('%');
        out.Put(*f);
        break;
    }
  }
  if (size > 0) buf[out.used] = 0;
  return out.used;
}

int FormatText(char* buf, uint16_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatTextV(buf, size, format, args);
  va_end(args);
  return n;
}

void FormatFarAddress(char (&buf)[FarAddressTextSize], FarPtr p) {
  const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) {
    buf[i] = digits[(p.seg >> (12 - 4 * i)) & 15];
    buf[5 + i] = digits[(p.off >> (12 - 4 * i)) & 15];
  }
  buf[4] = ':';
  buf[9] = 0;
}

int16_t ScanDecimal16(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' ||
         *text == '\f')
    ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  uint16_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = static_cast<uint16_t>(value * 10 + (*text - '0'));
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

uint16_t TextLength(const char* text) {
  uint16_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool TextEqual(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}
