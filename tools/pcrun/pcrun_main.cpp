// pcrun [options] -- PROGRAM [ARGS...]: runs a host program in a machine of its own,
// in a window or headless, with key scripts, screenshots, video dumps and sound.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "pcrun_options.h"
#include "platform/host/front_panel.h"
#include "platform/host/host_bios.h"
#include "platform/host/host_process.h"
#include "platform/host/key_script.h"
#include "platform/host/machine.h"
#include "platform/host/snapshots.h"
#include "platform/host/speaker.h"
#include "platform/host/video_render.h"
#include "platform/host/virtual_time.h"
#include "platform/libc/command_tail.h"
#include "platform/pc.h"
#include "wav_file.h"
#include "window.h"

namespace {

using pcrun::FailureStatus;
using pcrun::NotFoundStatus;
using pcrun::StoppedStatus;

constexpr int HeadlessPollMs = 2;
constexpr int WindowFrameMs = 10;
constexpr uint32_t SoundChunk = 8192;
constexpr int TypeAheadMax = 15;  // what the BIOS buffer holds

std::atomic<int> stopSignal{0};

void OnSignal(int signal) { stopSignal.store(signal); }

int Fail(const std::string& message, int status = FailureStatus) {
  std::fprintf(stderr, "pcrun: %s\n", message.c_str());
  return status;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).string();
}

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// The sound produced since the last call, to the WAV file and the window.
struct SoundSinks {
  pcrun::WavFile* wav = nullptr;
  pcrun::Window* window = nullptr;
  bool Any() const { return (wav != nullptr && wav->IsOpen()) || window != nullptr; }
  void Drain() {
    static int16_t chunk[SoundChunk];
    while (uint32_t n = pc::ReadSpeakerSamples(chunk, SoundChunk)) {
      if (wav != nullptr) wav->Append(chunk, n);
      if (window != nullptr) window->Play(chunk, n);
    }
  }
};

// --key-log: one line a script key, the costs counted from its entry into the buffer.
bool WriteKeyLog(const std::string& path, std::string* error) {
  const pc::FrontPanel& p = pc::Panel();
  pc::CloseKeyCost(false);
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::fputs("# key answered video-reads video-writes memory-reads memory-writes port-reads port-writes virtual-us\n", f);
  for (uint16_t i = 0; i < p.keyCostsUsed; ++i) {
    const pc::KeyCost& k = p.keyCosts[i];
    std::fprintf(f, "%04X %u %llu %llu %llu %llu %u %u %llu\n", k.keyWord, k.answered,
                 static_cast<unsigned long long>(k.videoReads), static_cast<unsigned long long>(k.videoWrites),
                 static_cast<unsigned long long>(k.memoryReads), static_cast<unsigned long long>(k.memoryWrites),
                 k.portReads, k.portWrites,
                 static_cast<unsigned long long>(k.cycles * 1'000'000 / pc::Machine().clock.cpuSpeed));
  }
  bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0) failed = true;
  if (failed) {
    *error = "cannot write the key log " + path + ": " + std::strerror(errno);
    pc::RemoveUnfinishedFile(path, error);
    return false;
  }
  return true;
}

bool SetUpKeys(const pcrun::Options& o, std::string* error) {
  pc::Panel().keySource = static_cast<uint8_t>(pc::KeySource::Live);
  if (o.typeAhead) {
    auto steps = pc::ParseKeyScript(*o.typeAhead, error);
    if (!steps) return false;
    if (steps->size() > TypeAheadMax) {
      *error = "--type-ahead holds at most 15 keys, as the keyboard buffer does";
      return false;
    }
    for (const pc::KeyScriptStep& s : *steps) {
      if (s.kind != pc::ScriptStepKind::Key) {
        *error = "--type-ahead takes keys only, not shot: or dump:";
        return false;
      }
      pc::EnterKey(s.keyWord);
    }
  }
  if (o.keys) {
    auto steps = pc::ParseKeyScript(*o.keys, error);
    if (!steps || !pc::QueueScript(*steps, error)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<pcrun::Options> parsed = pcrun::ParseOptions(argc, argv, &error);
  if (!parsed) return Fail(error);
  const pcrun::Options& o = *parsed;
  if (o.help) {
    std::fputs(pcrun::HelpText(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(pcrun::VersionText(), stdout);
    return 0;
  }
  // Everything that can be checked is checked before anything starts.
  std::string path = pc::FindProgram(o.program[0]);
  if (path.empty()) return Fail(o.program[0] + ": program not found", NotFoundStatus);
  pc::CreateMachine();
  if (o.videoMode != 3) {
    // A machine started in another mode (a monochrome card) never held the colour
    // text screen: that memory is blank, as on the card itself.
    FarFill(MakeFar(0xB800, 0), 0, 0x8000);
    BiosSetVideoMode(o.videoMode);
  }
  if (o.cpuSpeed != 0) pc::SetCpuSpeed(o.cpuSpeed);
  // A terminal shows DOS text as the PC would; a pipe or file gets the program's bytes.
  pc::FrontPanel& panel = pc::Panel();
  if (o.utf8 || isatty(STDOUT_FILENO)) panel.consoleUtf8 |= pc::ConsoleUtf8Bit(pc::ConsoleStream::Output);
  if (o.utf8 || isatty(STDERR_FILENO)) panel.consoleUtf8 |= pc::ConsoleUtf8Bit(pc::ConsoleStream::Error);
  panel.writeProtected = o.writeProtect ? 1 : 0;
  if (!SetUpKeys(o, &error)) return Fail(error);
  pc::SetEndOfRunSnapshots(AbsolutePath(o.screenshot), AbsolutePath(o.videoDump));
  pcrun::WavFile wav;
  if (!o.wav.empty() && !wav.Open(o.wav, pc::SpeakerSampleRateHz, &error)) return Fail(error);
  std::unique_ptr<pcrun::Window> window;
  if (o.window) {
    window = pcrun::Window::Open("pcrun: " + o.program[0], &error);
    if (!window) return Fail(error);
    pc::SetRealTimePacing(true);
  }
  SoundSinks sound{&wav, window.get()};
  if (sound.Any()) pc::AttachSpeakerReader();

  std::vector<const char*> args;
  for (size_t i = 1; i < o.program.size(); ++i) args.push_back(o.program[i].c_str());
  args.push_back(nullptr);
  char tail[CommandTailMax + 1];
  BuildCommandTail(args.data(), tail);

  // Every signal that would end pcrun stops the program first; one that cannot be
  // caught (SIGKILL) or a crash of pcrun ends it too (RunProgram ties it to pcrun).
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                SIGPOLL, SIGPWR, SIGSTKFLT, SIGXCPU, SIGXFSZ})
    signal(s, OnSignal);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signal(s, OnSignal);
  signal(SIGPIPE, SIG_IGN);
  std::atomic<bool> done{false};
  int status = 0, endedBySignal = 0;
  std::thread runner([&] {
    status = pc::RunProgram(path, o.program[0], tail, pc::ProcessGroup::Own, &endedBySignal);
    done.store(true);
  });

  uint32_t timeoutSeconds = pcrun::EffectiveTimeout(o);
  int64_t deadline = timeoutSeconds == 0 ? 0 : MonotonicMs() + int64_t(timeoutSeconds) * 1000;
  bool timedOut = false, windowClosed = false;
  pc::Frame frame;
  while (!done.load()) {
    if (window) {
      if (!windowClosed && !window->Pump()) {
        windowClosed = true;
        pc::StopProgramGroup();
      }
      pc::RenderFrame(pc::Machine(), frame);
      window->Show(frame);
    }
    timespec ts{0, (window ? WindowFrameMs : HeadlessPollMs) * 1'000'000};
    nanosleep(&ts, nullptr);
    if (sound.Any()) sound.Drain();
    if (!timedOut && deadline != 0 && MonotonicMs() >= deadline) {
      timedOut = true;
      pc::StopProgramGroup();
    }
    if (stopSignal.load() != 0) pc::StopProgramGroup();
  }
  runner.join();

  if (sound.Any()) {
    pc::SpeakerCatchUp(pc::Machine());
    sound.Drain();
    pc::DetachSpeakerReader();
  }
  if (wav.IsOpen() && !wav.Close(&error)) return Fail(error);

  int exitStatus = status;
  if (status < 0) {
    exitStatus = Fail(o.program[0] + ": cannot be started", NotFoundStatus);
  } else if (panel.runEnd == static_cast<uint8_t>(pc::RunEnd::ScriptUsedUp)) {
    Fail("the key script is used up: program stopped", StoppedStatus);
    exitStatus = StoppedStatus;
  } else if (timedOut) {
    pc::TakeEndOfRunSnapshots();
    Fail("timed out after " + std::to_string(timeoutSeconds) + " s: program stopped", StoppedStatus);
    exitStatus = StoppedStatus;
  } else if (windowClosed) {
    Fail("the window was closed: program stopped");
    exitStatus = StoppedStatus;
  } else if (int s = stopSignal.load()) {
    Fail(std::string(strsignal(s)) + ": program stopped");
    exitStatus = 128 + s;
  } else if (endedBySignal != 0) {
    // A crash must not pass for one of the program's own statuses.
    Fail(o.program[0] + " ended by signal " + std::to_string(endedBySignal) + " (" + strsignal(endedBySignal) + ")",
         128 + endedBySignal);
    exitStatus = 128 + endedBySignal;
  } else {
    pc::TakeEndOfRunSnapshots();
  }
  if (!o.keyLog.empty() && !WriteKeyLog(o.keyLog, &error)) return Fail(error);
  if (panel.snapshotFailed) return FailureStatus;
  return exitStatus;
}
