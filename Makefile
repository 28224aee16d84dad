# A thin wrapper over CMake. `make run` and `make test` set up what they
# need on a fresh Debian machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
CMAKE   ?= cmake

.PHONY: all deps configure build run test unit-tests sanitize bench install clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Starts kelimora beside the sample text: type its base name, ornek.
run: build
	cd examples && ../$(BUILD)/kelimora

unit-tests: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit tests again under AddressSanitizer and UBSan, in a build of
# their own.
sanitize: deps
	$(CMAKE) -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DKELIMORA_SANITIZE=ON -DKELIMORA_BENCH=OFF
	$(CMAKE) --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS) -LE e2e

test: unit-tests sanitize

bench: build
	$(BUILD)/bench/kelimora-bench

install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
