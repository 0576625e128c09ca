# Two commands do all set-up on a fresh machine:
#   make run    build the client and start it at a local table (without a
#               display: the room played by itself under Xvfb, screenshots);
#               ROOM=normal|bidding|silver|match picks the room's kind,
#               QUIT=agree lets the robots agree to a force-quit
#   make test   build everything and pass every test: the normal build, the
#               AddressSanitizer+UBSan build, the ThreadSanitizer build of the
#               tests that run threads, and a short run of every fuzz target
# and one more for longer fuzzing:
#   make fuzz   run every fuzz target for FUZZ_SECONDS each (default 120)
#
# Settings (make VAR=value): ROOM (make run's room: normal by default,
# bidding, silver or match), QUIT (make run's robots: refuse a force-quit by
# default, or agree), JOBS (default: the number of cores),
# FUZZ_SECONDS, FUZZ_TEST_SECONDS (each target's run within `make test`),
# KSL_WERROR (ON turns warnings into errors; on by default where CI=true).

ROOM              ?= normal
QUIT              ?= refuse
JOBS              ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS      ?= 120
FUZZ_TEST_SECONDS ?= 5
KSL_WERROR        ?= $(if $(filter true,$(CI)),ON,OFF)

GENERATOR := -G Ninja
BUILD     := build/release
ASAN      := build/asan
TSAN      := build/tsan
FUZZ      := build/fuzz

# Every build compiles through ccache (scripts/deps.sh installs it). Its
# cache is the user's own (~/.cache/ccache unless CCACHE_DIR says
# otherwise); paths are hashed relative to the work tree, so clones in other
# folders share it.
export CCACHE_BASEDIR  ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
COMMON := $(GENERATOR) -DKSL_WERROR=$(KSL_WERROR) \
          -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

.PHONY: run test deps test-release test-asan test-tsan test-fuzz fuzz fuzz-build

deps:
	@scripts/deps.sh

run: deps
	@cmake -S . -B $(BUILD) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target lobby game_server client skin table_round
	@scripts/run.sh $(BUILD) $(ROOM) $(QUIT)

# The builds run one after another, each with all cores.
test: deps
	$(MAKE) --no-print-directory test-release
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory test-fuzz

# g++, optimised: every test, benchmark programs built.
test-release:
	cmake -S . -B $(BUILD) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# g++ with AddressSanitizer and UndefinedBehaviorSanitizer: every test. It
# stays a g++ build because the tests compare texts against GBK literals,
# which only g++ compiles (clang keeps literals UTF-8).
test-asan:
	cmake -S . -B $(ASAN) $(COMMON) -DCMAKE_BUILD_TYPE=Debug -DKSL_SANITIZE=ON -DKSL_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure

# g++ with ThreadSanitizer: the test programs that run threads.
test-tsan:
	cmake -S . -B $(TSAN) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKSL_SANITIZE_THREAD=ON -DKSL_BUILD_BENCH=OFF
	cmake --build $(TSAN) -j $(JOBS) --target thread_tests
	ctest --test-dir $(TSAN) -j $(JOBS) -L threads --output-on-failure

# clang with libFuzzer, AddressSanitizer and UBSan: the fuzz targets only,
# each run briefly so that the fuzz build cannot break unseen.
fuzz-build:
	cmake -S . -B $(FUZZ) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKSL_FUZZ=ON -DKSL_BUILD_TESTS=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets

test-fuzz: fuzz-build
	fuzz/run.sh $(FUZZ) $(FUZZ_TEST_SECONDS) $(JOBS)

fuzz: deps fuzz-build
	fuzz/run.sh $(FUZZ) $(FUZZ_SECONDS) $(JOBS)
