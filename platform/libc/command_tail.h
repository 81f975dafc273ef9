// The DOS command tail: how arguments travel from a parent to a child program.
// Both builds use the same rules, so a host child sees its arguments exactly as a
// DOS child would.
#pragma once

#include <cstdint>

// The tail's text holds at most 126 characters (the PSP's 128 bytes less the count
// byte and the closing carriage return).
constexpr uint16_t CommandTailMax = 126;

// Joins args (a null-terminated list) each preceded by one blank into text, cut at
// CommandTailMax characters. Returns the length; text must hold CommandTailMax + 1.
uint16_t BuildCommandTail(const char* const* args, char* text);

// Splits the tail in place at blanks and tabs into argv[1..]; argv[0] is set to
// programName. Returns argc. argv must hold maxArgs + 1 entries (null-terminated).
int SplitCommandTail(char* text, const char* programName, char** argv, int maxArgs);
