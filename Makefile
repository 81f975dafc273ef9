# Entry points over the CMake presets: `make` builds both targets.
JOBS ?= $(shell nproc)

.PHONY: all deps dos host dosbox-x test run run-dos demo goldens fuzz settings-doc clean

all: dos host

deps:
	@tools/ensure-packages.sh

dos: deps
	@cmake --preset dos >/dev/null
	@cmake --build --preset dos -j $(JOBS)

host: deps
	@cmake --preset host >/dev/null
	@cmake --build --preset host -j $(JOBS)

# DOSBox-X for the DOS tests: npm's `emulators`, as tests/dos/package-lock.json pins it.
dosbox-x: deps
	@tools/ensure-node.sh

test: dos host dosbox-x
	@tools/run-tests.sh

# Every fuzz target and the long key storm, FUZZ_SECONDS each (clang and libFuzzer).
FUZZ_SECONDS ?= 60
fuzz:
	@tools/ensure-packages.sh clang-14 libclang-rt-14-dev
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	@tools/run-fuzzers.sh build/cmake-fuzz $(FUZZ_SECONDS)

run: host
	@tools/run-setup.sh

# setup in a DOSBox window, from build/dos (for users who have DOSBox).
run-dos: dos
	@command -v dosbox >/dev/null || { echo "make run-dos needs DOSBox (Debian: apt-get install dosbox)"; exit 1; }
	@conf=$$(mktemp --suffix=.conf) && \
	  printf '[cpu]\ncycles=fixed 20000\n[autoexec]\nmount c "%s"\nc:\nSETUP.COM\n' "$(CURDIR)/build/dos" >"$$conf" && \
	  dosbox -conf "$$conf"; rm -f "$$conf"

demo: host
	@python3 tools/demo/screens.py demo build/demo

# The golden screens (tests/goldens/) made anew from the host build, with a difference
# image of every picture that changed in build/goldens-diff/ to look at before committing.
goldens: host
	@python3 tools/demo/screens.py refresh

# docs/settings.md anew from setup's tables (ocnf reference), after a change to them.
settings-doc: host
	@cp build/cmake-host/tools/ocnf/settings.md docs/settings.md

clean:
	rm -rf build
