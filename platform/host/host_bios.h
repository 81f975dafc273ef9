// Internal services of the emulated PC shared by the seam, the devices and pcrun.
#pragma once

#include <cstdint>

#include "platform/host/machine.h"

namespace pc {

// Virtual time: counted-spin iterations (and other work) at the configured CPU speed.
// Raises the timer ticks that fall due (see virtual_time.h).
inline void AdvanceTime(uint32_t iterations) {
  MachineState& m = Machine();
  m.virtualCycles += iterations;
  if (m.virtualCycles >= m.clock.nextEventCycle) TimeEvents(m);
}

// Standard output of the running program: to the host's standard output or error, and
// onto the emulated text screen at the cursor. length < 0: up to the terminator.
// LineEnds::Dos writes each "\n" onto the screen as a carriage return and a line feed.
enum class ConsoleStream : uint8_t { Output, Error };
enum class LineEnds : uint8_t { AsGiven, Dos };
// The bit of FrontPanel::consoleUtf8 that turns a stream's bytes into UTF-8: every
// code page 437 character as the screen shows it, but for the controls a terminal acts
// on as the teletype does (bell, backspace, tab, line feed, carriage return).
constexpr uint8_t ConsoleUtf8Bit(ConsoleStream stream) { return static_cast<uint8_t>(1u << static_cast<uint8_t>(stream)); }
void ConsoleOutput(const char* text, int length, ConsoleStream stream = ConsoleStream::Output,
                   LineEnds lineEnds = LineEnds::AsGiven);

// The DOS owner id of memory blocks this process allocates.
uint16_t CurrentOwner();

constexpr uint16_t CtrlBreakWord = 0x0000;  // what the BIOS stores for Ctrl-Break

// Puts a key word into the BIOS keyboard buffer (INT 16h 05h); false when it is full.
bool PushKey(uint16_t keyWord);
// A key as the keyboard interrupt takes it: Ctrl-Break also raises the BIOS's break
// flag and runs INT 1Bh, whose handler from DOS notes the break for DOS.
bool EnterKey(uint16_t keyWord);

// Makes the machine's keyboard a script: each key enters the BIOS buffer when the
// buffer is empty and the program reads or tests the keyboard (never on a flush), so
// a dialog that flushes type-ahead still gets its keys. When the script is used up,
// the next read or test ends the program with status 124 (ProgramExit).
void QueueKeys(const uint16_t* keyWords, uint16_t count);

// Makes the keyboard a function of this process, for tests that look at the program
// between keys: called when the program reads or tests the keyboard with the buffer
// empty, it gives a key word, no key yet (a read goes on waiting while virtual time
// passes), or the end of the keys (the program ends with status 124, as a used-up
// script does). Null gives the keyboard back to the machine's key source.
enum class Feed : uint8_t { Key, NotYet, End };
using KeyFeeder = Feed (*)(uint16_t* keyWord);
void FeedKeys(KeyFeeder feeder);

// Keys typed live (pcrun's window): queued here from any thread or process, they enter
// the BIOS buffer when the program next reads, tests or flushes the keyboard. False
// when the queue is full.
bool PushLiveKey(uint16_t keyWord);
// Ctrl-Break: the BIOS's break flag (0040:0071 bit 7) and an empty key word.
void PushLiveBreak();

// DOS's Ctrl-C check, made by its console calls and, with BREAK=ON, by its file and
// memory calls: a Ctrl-C, or a Ctrl-Break that DOS's INT 1Bh handler noted, runs
// INT 23h (DOS's own handler ends the program).
void DosConsoleBreakCheck();
void DosBreakCheck();

// DOS's critical error (INT 24h): a disk call met a write-protected disk. The program's
// handler answers in AL (criticalAnswer); DOS's own asks "Abort, Retry, Fail?". Abort
// ends the program; Ignore counts as Fail, which DOS does not offer a write-protect
// error; so the result is Retry or Fail.
enum class CriticalAnswer : uint8_t { Ignore, Retry, Abort, Fail };
CriticalAnswer RaiseWriteProtectError();

}  // namespace pc
