# A thin wrapper over CMake. `make run` and `make test` set up what they
# need on a fresh Debian machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
CMAKE   ?= cmake

.PHONY: all deps configure build run test unit-tests sanitize fuzz bench install clean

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

# Bounded libFuzzer runs (clang, with AddressSanitizer and UBSan) of the
# codec and of whole runs of both editions, FUZZ_SECONDS each. New inputs
# collect in $(BUILD)-fuzz/corpus; a crash or a broken invariant stops
# the run and leaves its input in $(BUILD)-fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := codec pipeline
fuzz: deps
	$(CMAKE) -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELIMORA_FUZZ=ON -DKELIMORA_SANITIZE=ON -DKELIMORA_TESTS=OFF -DKELIMORA_BENCH=OFF
	$(CMAKE) --build $(BUILD)-fuzz -j $(JOBS) $(addprefix --target kelimora_fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD)-fuzz/corpus/$$t $(BUILD)-fuzz/artifacts; \
	  echo "== fuzz $$t: $(FUZZ_SECONDS) s"; \
	  $(BUILD)-fuzz/tests/fuzz/kelimora_fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/$(BUILD)-fuzz/artifacts/$$t- \
	    $(CURDIR)/$(BUILD)-fuzz/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t \
	    > $(BUILD)-fuzz/$$t.log 2>&1 || { tail -60 $(BUILD)-fuzz/$$t.log; exit 1; }; \
	  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' $(BUILD)-fuzz/$$t.log; \
	done

test: unit-tests sanitize fuzz

bench: build
	$(BUILD)/bench/kelimora-bench

install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
