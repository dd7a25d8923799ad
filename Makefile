# Front door. `make run` and `make test` set up everything they need themselves.
.PHONY: all setup deps build build-host build-win test run bench dist screenshots clean fuzz soak

SHELL := /bin/bash
BUILD := build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SOAK_OPS ?= 1000

all: build

setup:
	@bash scripts/setup.sh

deps: setup
	@bash scripts/deps.sh $(abspath $(BUILD))/deps

build-host: setup
	@cmake -S . -B $(BUILD)/host -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD)/host -j $(JOBS)

build-win: deps
	@cmake -S . -B $(BUILD)/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DLK_DEPS_DIR=$(abspath $(BUILD))/deps -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)/win -j $(JOBS)

build: build-host build-win

test: build
	@bash scripts/test.sh

run: build
	@bash scripts/run.sh

bench: build
	@bash scripts/bench.sh

# Every fuzz target for FUZZ_SECONDS each (clang's libFuzzer, its own tree build/fuzz).
fuzz: setup
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The long run of the real program (SOAK_OPS operations) watching for leaks.
soak: build
	@bash scripts/soak.sh $(SOAK_OPS)

dist: build-win
	@bash scripts/dist.sh

# The pictures of docs/ that the README shows, taken from the demo under Wine.
screenshots: build-win
	@bash scripts/screenshots.sh

clean:
	rm -rf $(BUILD)/host $(BUILD)/win
