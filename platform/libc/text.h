// The few library functions the programs need, for both builds: bounded formatting,
// the far-address and decimal scans, and string helpers.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/pc.h"

// printf-style formatting into buf (size bytes, always terminated when size > 0).
// Conversions: %s %d %u %x %X %c %p %%, with '-' (left align), '0' (zero pad) and a
// field width. %p takes a FarPtr and gives "SSSS:OOOO" in upper case. Returns the
// number of characters stored (output longer than size - 1 is cut).
int FormatText(char* buf, uint16_t size, const char* format, ...);
int FormatTextV(char* buf, uint16_t size, const char* format, va_list args);

// Far address text: exactly nine characters "SSSS:OOOO" plus the terminator.
constexpr uint16_t FarAddressTextSize = 10;
void FormatFarAddress(char (&buf)[FarAddressTextSize], FarPtr p);
// Reads one to four hex digits (either case), a colon, one to four hex digits and
// nothing else. Returns false, leaving *out alone, when the text has another form.
bool ScanFarAddress(const char* text, FarPtr* out);

// Decimal conversion as a 16-bit C library does it: leading blanks, one sign, digits
// up to the first non-digit (none gives 0), accumulated modulo 65,536.
int16_t ScanDecimal16(const char* text);

uint16_t TextLength(const char* text);
bool TextEqual(const char* a, const char* b);
