# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-sanitize bench fuzz fuzz-run soak clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bl8 $(BUILD)/sample/BL8.EXE

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DBL8_SANITIZE=ON"

bench: build
	$(BUILD)/bench/bl8_bench

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBL8_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers

# Every fuzz target for FUZZ_SECONDS each (default 60), one job at a time: runs, runs a second, coverage,
# findings. GROW=1 merges what the run found, minimised, into fuzz/corpus/. The session target opens the
# sample issue of build/.
FUZZ_SECONDS ?= 60
fuzz-run: build fuzz
	@./tools/fuzz_run.sh $(FUZZ_SECONDS)

# The long soak: SOAK_FRAMES frames of seeded random input (SOAK_SEED) on every card and machine profile;
# failures leave replayable scripts in build/soak-failures/.
SOAK_FRAMES ?= 200000
SOAK_SEED ?= 15
soak: build
	$(BUILD)/tests/bl8_soak --frames $(SOAK_FRAMES) --seed $(SOAK_SEED) --out $(BUILD)/soak-failures

clean:
	rm -rf build build-sanitize build-fuzz
