// Internal services of the emulated PC shared by the seam, the devices and pcrun.
#pragma once

#include <cstdint>

namespace pc {

uint8_t PortRead(uint16_t port);
void PortWrite(uint16_t port, uint8_t value);

// Virtual time: counted-spin iterations (and other work) at the configured CPU speed.
void AdvanceTime(uint32_t iterations);

// Standard output of the running program: to the host's standard output (and the
// emulated text screen). length < 0: up to the terminator.
void ConsoleOutput(const char* text, int length);

// The DOS owner id of memory blocks this process allocates.
uint16_t CurrentOwner();

// Puts a key word into the BIOS keyboard buffer; false when it is full.
bool PushKey(uint16_t keyWord);

// Makes the machine's keyboard a script: each key enters the BIOS buffer when the
// buffer is empty and the program reads or tests the keyboard (never on a flush), so
// a dialog that flushes type-ahead still gets its keys. When the script is used up,
// the next read or test ends the program with status 124 (ProgramExit).
void QueueKeys(const uint16_t* keyWords, uint16_t count);

}  // namespace pc
