#include "platform/host/snapshots.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/png_file.h"
#include "platform/host/video_render.h"

namespace pc {

namespace {

void CopyPath(char (&to)[SnapshotPathSize], const std::string& from) {
  std::snprintf(to, sizeof to, "%s", from.c_str());
}

}  // namespace

std::vector<uint8_t> VideoDump() {
  MachineState& m = Machine();
  std::vector<uint8_t> dump(VideoDumpSize);
  std::memcpy(dump.data(), m.planes[m.ega.readMap & 3], PlaneSize);
  std::memcpy(dump.data() + PlaneSize, &m.memory[0xB0000], PlaneSize);
  return dump;
}

void RemoveUnfinishedFile(const std::string& path, std::string* error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::remove(path.c_str()) == 0)
    *error += " (the incomplete file is removed)";
}

bool WriteScreenshot(const std::string& path, std::string* error) {
  Frame frame;
  RenderFrame(Machine(), frame);
  if (WritePng(path, frame, error)) return true;
  RemoveUnfinishedFile(path, error);
  return false;
}

bool WriteVideoDump(const std::string& path, std::string* error) {
  std::vector<uint8_t> dump = VideoDump();
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(dump.data(), 1, dump.size(), f) == dump.size();
  int failure = errno;
  if (f != nullptr && std::fclose(f) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok) return true;
  *error = "cannot write the video dump " + path + ": " + std::strerror(failure);
  if (f != nullptr) RemoveUnfinishedFile(path, error);
  return false;
}

void TakeSnapshot(ScriptStepKind kind, const char* path) {
  std::string error;
  bool ok = kind == ScriptStepKind::Screenshot ? WriteScreenshot(path, &error) : WriteVideoDump(path, &error);
  if (ok) return;
  std::fprintf(stderr, "pcrun: %s\n", error.c_str());
  Panel().snapshotFailed = 1;
}

void SetEndOfRunSnapshots(const std::string& screenshot, const std::string& videoDump) {
  FrontPanel& p = Panel();
  CopyPath(p.endScreenshot, screenshot);
  CopyPath(p.endVideoDump, videoDump);
  p.endSnapshotsTaken = 0;
}

void TakeEndOfRunSnapshots() {
  FrontPanel& p = Panel();
  if (p.endSnapshotsTaken) return;
  p.endSnapshotsTaken = 1;
  if (p.endScreenshot[0] != 0) TakeSnapshot(ScriptStepKind::Screenshot, p.endScreenshot);
  if (p.endVideoDump[0] != 0) TakeSnapshot(ScriptStepKind::VideoDump, p.endVideoDump);
}

}  // namespace pc
