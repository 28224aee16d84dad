# A thin wrapper over CMake.
#
#   make run       builds the programs and starts kelimora in examples/
#   make install   installs the programs and their man page (PREFIX)
#   make test      every test: unit, end-to-end (tmux, Chromium), the fuzz
#                  targets' stored inputs, and all of it again under
#                  AddressSanitizer and UBSan
#   make fuzz      explores with libFuzzer for FUZZ_SECONDS per target
#   make bench     the benchmark (bench/README.md)
#   make windows   cross-compiles for Windows (MinGW-w64) and packs
#                  dist/kelimora-<version>-win64.zip
#   make wine-tests  the Windows build's tests under Wine (part of `test`)
#
# `run` and `install` set up only what the programs need, `windows` the
# cross compiler as well; `test`, `fuzz`, `bench` and `deps` set up the
# test tools too. Each kind of build has
# its own folder, so switching between them rebuilds nothing.
BUILD   ?= build
DEV     ?= $(BUILD)-dev
ASAN    ?= $(BUILD)-asan
FUZZ    ?= $(BUILD)-fuzz
WIN     ?= $(BUILD)-win
DIST    ?= dist
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
CMAKE   ?= cmake
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := codec pipeline
# What the Windows build makes: both programs, and the probe of its tool
# chain that its tests run first.
WIN_TARGETS ?= kelimora kelimora-2.1a kelimora-win-probe

.PHONY: all deps build-deps build run install dev test unit-tests sanitize fuzz bench clean \
  windows-deps windows wine-tests

all: build

build-deps:
	@./scripts/install-deps.sh build

deps:
	@./scripts/install-deps.sh test

windows-deps:
	@./scripts/install-deps.sh windows

# The programs alone: no GoogleTest, no -Werror.
build: build-deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Starts kelimora beside the sample text: type its base name, ornek.
run: build
	cd examples && ../$(BUILD)/kelimora

install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

# The developers' build: programs, tests and benchmark, warnings as errors.
dev: deps
	$(CMAKE) -S . -B $(DEV) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELIMORA_WERROR=ON -DKELIMORA_TESTS=ON -DKELIMORA_BENCH=ON
	$(CMAKE) --build $(DEV) -j $(JOBS)

unit-tests: dev
	cd $(DEV) && ctest --output-on-failure -j $(JOBS)

# The unit tests and the fuzz targets' stored inputs again under
# AddressSanitizer and UBSan, in a build of their own.
sanitize: deps
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKELIMORA_SANITIZE=ON \
	  -DKELIMORA_WERROR=ON -DKELIMORA_TESTS=ON
	$(CMAKE) --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -LE 'e2e|browser|heavy|injected'

test: unit-tests sanitize wine-tests

# The Windows build, cross-compiled with MinGW-w64 in a folder of its own,
# linked statically (no DLL beyond Windows' own). utf8proc is built for
# Windows first, from Debian's source package, into $(WIN)/deps.
windows: windows-deps
	./scripts/build-win-utf8proc.sh $(WIN)/deps
	$(CMAKE) -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKELIMORA_WIN_DEPS=$(CURDIR)/$(WIN)/deps/prefix \
	  -DKELIMORA_LINUX_APPS=$(CURDIR)/$(BUILD)/apps
	$(CMAKE) --build $(WIN) -j $(JOBS) --target $(WIN_TARGETS)
	./scripts/pack-windows.sh $(WIN) $(DIST)

# The Windows build run under Wine, in a private prefix that its first
# test makes ($(WIN)/wineprefix, kept for the next run), against the
# Linux build's programs ($(BUILD)).
wine-tests: deps build windows
	cd $(WIN) && ctest --output-on-failure -L windows

# libFuzzer runs (clang, with AddressSanitizer and UBSan) of the codec and
# of whole runs of both editions, FUZZ_SECONDS each. New inputs collect in
# $(FUZZ)/corpus; a crash or a broken invariant stops the run and leaves
# its input in $(FUZZ)/artifacts. Inputs worth keeping go to
# tests/fuzz/corpus/<target>, and crash inputs, once mended, to
# tests/fuzz/crashes/<target>: `make test` replays both.
fuzz: deps
	$(CMAKE) -S . -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELIMORA_FUZZ=ON -DKELIMORA_SANITIZE=ON
	$(CMAKE) --build $(FUZZ) -j $(JOBS) $(addprefix --target kelimora_fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ)/corpus/$$t $(FUZZ)/artifacts; \
	  echo "== fuzz $$t: $(FUZZ_SECONDS) s"; \
	  $(FUZZ)/tests/fuzz/kelimora_fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/$(FUZZ)/artifacts/$$t- \
	    $(CURDIR)/$(FUZZ)/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t \
	    > $(FUZZ)/$$t.log 2>&1 || { tail -60 $(FUZZ)/$$t.log; exit 1; }; \
	  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' $(FUZZ)/$$t.log; \
	done

bench: dev
	$(DEV)/bench/kelimora-bench

clean:
	rm -rf $(BUILD) $(DEV) $(ASAN) $(FUZZ) $(WIN) $(DIST)
