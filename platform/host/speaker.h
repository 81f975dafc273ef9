// The PC speaker, behind port 0x61 (the 8255's port B):
//   bit 0  timer 2 gate: counter 2 of the PIT counts while it is set
//   bit 1  speaker data: the speaker follows counter 2's output while it is set
// The cone sees (counter 2 output) AND (data). With the gate clear the counter's output
// stays high, so the data bit alone moves the cone (software synthesis writes it at a
// high rate); with the gate set it plays the counter's square wave. The other bits are
// kept as written and a read gives the byte back (bits 4 and 5, refresh toggle and
// timer 2 output on an AT, are not modelled).
//
// Rendering: the cone's level is averaged over each 1/44,100 s of virtual time, sent
// through a one-pole DC blocker (what the coupling of a real speaker does, so silence is
// 0 whatever level the cone rests at) and stored as 16-bit PCM in a ring in the machine.
// A reader (pcrun's WAV file or sound device) that attaches is never overtaken: the
// program waits while the ring is full. Without a reader the ring keeps the latest
// SpeakerRingSize samples.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

constexpr uint32_t SpeakerSampleRateHz = 44'100;
constexpr uint32_t SpeakerRingSize = 1u << 22;  // samples: 95 s
constexpr int16_t SpeakerAmplitude = 12'000;

enum class SpeakerBits : uint8_t { TimerGate = 0x01, Data = 0x02 };

struct SpeakerState {
  uint8_t port61;
  uint8_t readerAttached;
  uint8_t reserved[6];
  double sampleEndCycle;    // where the sample in progress ends, in iterations
  double integratedToCycle; // how far its level has been summed
  double partialSum;        // level x iterations summed for it so far
  double filterInput;       // DC blocker: previous input and output
  double filterOutput;
  uint64_t samplesWritten;  // samples produced since power-on
  // By the attached reader: pcrun's thread writes it while the program renders, so it
  // keeps a cache line of its own, away from the fields the program writes at every
  // port access.
  alignas(64) uint64_t samplesRead;
  int16_t ring[SpeakerRingSize];
};

struct MachineState;

constexpr uint16_t SpeakerPort = 0x61;
constexpr uint16_t SpeakerPorts[] = {SpeakerPort};
uint8_t SpeakerRead(MachineState& m, uint16_t port);
void SpeakerWrite(MachineState& m, uint16_t port, uint8_t value);
// Power-on: the port as the BIOS leaves it (gate and data clear), the PCM ring empty.
void InitSpeaker(MachineState& m);

// Renders the cone's level into PCM up to the current virtual time. Called before every
// change of the speaker's or counter 2's state and as virtual time passes.
void SpeakerCatchUp(MachineState& m);

// The cone's level now (0 or 1).
int SpeakerLevel(const MachineState& m);

// PCM recorded since power-on, or the last SpeakerRingSize samples of it.
std::vector<int16_t> SpeakerPcm();

// The reader side, for pcrun: attach, then take samples as they come.
void AttachSpeakerReader();
void DetachSpeakerReader();
// Copies up to `max` new samples into `out`; returns how many.
uint32_t ReadSpeakerSamples(int16_t* out, uint32_t max);

}  // namespace pc
