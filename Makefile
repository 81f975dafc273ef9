# Entry points over the CMake presets: `make` builds both targets.
JOBS ?= $(shell nproc)
# A board the user reads: no directory changes, no line for a target that had nothing to do.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
build = cmake --build --preset $(1) -j $(JOBS) | { grep --line-buffered -v -e '\] Built target ' -e '^Consolidate compiler generated dependencies' || true; }

.PHONY: all dos host release node web test timer-table run run-dos demo goldens mutate dist fuzz fonts-read settings-doc clean

all: dos host

dos:
	@tools/ensure-packages.sh dos $(EXTRA_PACKAGES)
	@cmake --preset dos $(TEST_OPTIONS) >/dev/null
	@$(call build,dos)

host:
	@tools/ensure-packages.sh host $(EXTRA_PACKAGES)
	@cmake --preset host $(TEST_OPTIONS) >/dev/null
	@$(call build,host)

# The host programs optimised and without the sanitizers, in build/release/bin: what
# make run and make demo show (the tests keep the checked build of build/host/bin).
release:
	@tools/ensure-packages.sh host
	@cmake --preset release >/dev/null
	@$(call build,release)

# The npm packages that package-lock.json pins: DOSBox-X for the DOS tests, js-dos for
# the browser edition, puppeteer-core for its test.
node:
	@tools/ensure-packages.sh node
	@tools/ensure-node.sh

# The browser edition: a static site in build/web, serving the release's files.
web: dist node
	@python3 -m tools.web.build_site

# The tests need packages of their own (installed before the builds start; Chromium for
# the browser edition's), and both builds make the tests and the test programs as well
# (DOS ones in build/dos-tests).
test: EXTRA_PACKAGES = test chromium
test: TEST_OPTIONS = -DPC_TESTS=ON
test: dos host node web
	@tools/run-tests.sh

# tune3 and musicbox on DOSBox-X against every state of timer counter 0 that the DOS
# cases know, at both speeds (tests/dos/timer_table.py): the table, and a failure for a
# figure out of bounds. Several minutes of runs in real time. Not part of make test.
timer-table: EXTRA_PACKAGES = test
timer-table: TEST_OPTIONS = -DPC_TESTS=ON
timer-table: dos host node
	@python3 -m tests.dos.timer_table

# Every change of tools/mutate/catalogue.txt in a scratch copy of the tree, with the
# tests that must see it; reports the changes that no test sees. Not part of make test.
mutate: EXTRA_PACKAGES = test
mutate: TEST_OPTIONS = -DPC_TESTS=ON
mutate: dos host node
	@python3 -m tools.mutate.mutate --jobs $(JOBS)

# Every fuzz target and the long key storm, FUZZ_SECONDS each (clang and libFuzzer).
FUZZ_SECONDS ?= 60
fuzz:
	@tools/ensure-packages.sh host test clang-14 libclang-rt-14-dev
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	@tools/run-fuzzers.sh build/cmake-fuzz $(FUZZ_SECONDS)

run: release
	@tools/run-setup.sh build/release/bin

# setup in a DOSBox window on the machine that ADAPTER names (vga, ega or hercules).
ADAPTER ?= vga
run-dos: dos
	@tools/ensure-packages.sh dosbox
	@tools/run-dos.sh $(ADAPTER)

demo: release
	@python3 -m tools.demo.screens build/demo --host-bin "$(CURDIR)/build/release/bin"

# The golden screens (tests/goldens/) made anew from the host build, with a difference
# image of every picture that changed in build/goldens-diff/ to look at before committing.
# The glyph sheets come from ODAMI.FNT run by the tests' parent program.
goldens: EXTRA_PACKAGES = test
goldens: TEST_OPTIONS = -DPC_TESTS=ON
goldens: host
	@python3 -m tests.golden_screens refresh

# The reading judge: Tesseract's Korean model reads the three Hangul sets and three reference
# faces (Debian 12's packages); report and line images in build/fonts-read/. Not part of make test.
fonts-read:
	@tools/ensure-packages.sh tesseract-ocr tesseract-ocr-kor unifont fonts-nanum python3-pil
	@/usr/bin/python3 -m tools.fonts.read_hangul --jobs $(JOBS)

# docs/settings.md anew from setup's tables (ocnf reference), and web/settings-file.js
# (what the browser edition takes as O.CNF) from its record, after a change to them.
settings-doc: host
	@cp build/cmake-host/tools/ocnf/settings.md docs/settings.md
	@cp build/cmake-host/tools/web/settings-file.js web/settings-file.js

# The release: build/dist/odami-VERSION.zip, odami-VERSION.img (a 1.44 MB floppy) and SHA256SUMS.
dist: dos
	@tools/ensure-packages.sh mtools
	@python3 -m tools.dist.make_dist --dos-bin build/dos --out build/dist

clean:
	rm -rf build
