# The two commands a player and a developer need:
#   make run   installs what is missing, builds and starts the game
#   make test  installs what is missing, builds and runs every test
PRESET ?= release
TEST_PRESET ?= ci
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test build deps bench check-content clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@build/$(PRESET)/quistel $(ARGS)

test: deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build --preset $(TEST_PRESET) -j $(JOBS)
	@ctest --preset $(TEST_PRESET) -j $(JOBS)

check-content: build
	@build/$(PRESET)/quistel --check-content

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do $$b; done

clean:
	@rm -rf build
