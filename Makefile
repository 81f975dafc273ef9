# Entry points over the CMake presets: `make` builds both targets.
JOBS ?= $(shell nproc)

.PHONY: all deps dos host test run clean

all: dos host

deps:
	@tools/ensure-packages.sh

dos: deps
	@cmake --preset dos >/dev/null
	@cmake --build --preset dos -j $(JOBS)

host: deps
	@cmake --preset host >/dev/null
	@cmake --build --preset host -j $(JOBS)

test: dos host
	@tools/run-tests.sh

run: host
	@echo "setup is not built yet"

clean:
	rm -rf build
