# Two commands do all set-up on a fresh machine:
#   make run    build the client and start it at a local table
#   make test   build everything and pass every test (normal and sanitizer builds)

JOBS      := $(shell nproc 2>/dev/null || echo 2)
GENERATOR := -G Ninja
BUILD     := build/release
ASAN      := build/asan

.PHONY: run test deps

deps:
	@scripts/deps.sh

run: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target lobby game_server client skin
	@KSL_PROGRAM_DIR=$(CURDIR)/$(BUILD)/bin/ $(BUILD)/tools/lobby \
	  --game-server $(BUILD)/tools/game_server --client $(BUILD)/game/client

test: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKSL_SANITIZE=ON -DKSL_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure
