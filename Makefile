# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build web run test test-sanitize bench fuzz fuzz-run soak clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The page: the virtual PC and the reader as WebAssembly, built with Debian's Emscripten into $(BUILD)/web,
# with the sample issue beside it. Serve that folder with any static web server and open it.
WEB_OUT = $(abspath $(BUILD))/web
web: build
	@if ! command -v emcmake >/dev/null; then echo "make web: skipped, emscripten is not installed (apt-get install emscripten)"; exit 0; fi; \
	export NODE_PATH=/usr/share/nodejs; \
	emcmake cmake -S frontend/web -B $(BUILD)/web-build -DCMAKE_BUILD_TYPE=Release -DBL8_WEB_OUT=$(WEB_OUT) \
	  -DBL8_SAMPLE_ISSUE=$(abspath $(BUILD))/sample/BL8.EXE >/dev/null && \
	cmake --build $(BUILD)/web-build -j $(JOBS)

run: build
	$(BUILD)/bl8 $(BUILD)/sample/BL8.EXE

# The tests include the page in headless Chromium, so the page is built first; the sanitizer build leaves
# the page out, as nothing of it runs under the sanitizers.
TEST_WEB ?= web
# DOSBox and Chromium run on their own clocks beside the suite, so a loaded machine can make one of their
# tests miss a deadline: a failing test gets a second run. Ours are deterministic and fail both.
test: build $(TEST_WEB)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DBL8_SANITIZE=ON" TEST_WEB=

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
