#include "platform/libc/command_tail.h"

uint16_t BuildCommandTail(const char* const* args, char* text) {
  uint16_t n = 0;
  for (const char* const* a = args; *a != nullptr; ++a) {
    if (n < CommandTailMax) text[n++] = ' ';
    for (const char* c = *a; *c != 0 && n < CommandTailMax; ++c) text[n++] = *c;
  }
  text[n] = 0;
  return n;
}

int SplitCommandTail(char* text, const char* programName, char** argv, int maxArgs) {
  int argc = 0;
  argv[argc++] = const_cast<char*>(programName);
  char* c = text;
  while (*c != 0 && argc < maxArgs) {
    while (*c == ' ' || *c == '\t') *c++ = 0;
    if (*c == 0) break;
    argv[argc++] = c;
    while (*c != 0 && *c != ' ' && *c != '\t') ++c;
  }
  // Cut the last argument off at the next separator when the list is full.
  while (*c != 0 && *c != ' ' && *c != '\t') ++c;
  *c = 0;
  argv[argc] = nullptr;
  return argc;
}
