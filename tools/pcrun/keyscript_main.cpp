// keyscript SCRIPT: prints the steps pcrun would take from a key script, one a line
// ("key 1c0d", "shot FILE", "dump FILE"), so that other key feeders (the DOS tests'
// resident one) read scripts exactly as pcrun does. Exit status 125 and one line on
// standard error for a script pcrun would refuse. keyscript --version prints the version.
#include <cstdio>
#include <cstring>

#include "platform/host/key_script.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("keyscript %s\n", PC_VERSION);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: keyscript SCRIPT | --version\n");
    return 125;
  }
  std::string error;
  auto steps = pc::ParseKeyScript(argv[1], &error);
  if (!steps) {
    std::fprintf(stderr, "keyscript: %s\n", error.c_str());
    return 125;
  }
  for (const pc::KeyScriptStep& step : *steps) {
    switch (step.kind) {
      case pc::ScriptStepKind::Key: std::printf("key %04x\n", step.keyWord); break;
      case pc::ScriptStepKind::Screenshot: std::printf("shot %s\n", step.path.c_str()); break;
      case pc::ScriptStepKind::VideoDump: std::printf("dump %s\n", step.path.c_str()); break;
    }
  }
  return 0;
}
