# The two commands a player and a developer need:
#   make run   installs what is missing, builds and starts the game
#   make test  installs what is missing, builds and runs every test
#   make server  runs the game server on its own (accounts and archives in SERVER_DB)
#   make screenshots  plays every play script headless and keeps their screenshots in SHOTS
PRESET ?= release
TEST_PRESET ?= ci
JOBS ?= $(shell nproc)
ARGS ?=
SERVER_DB ?= build/quistel-server.db
SHOTS ?= build/screenshots

.PHONY: run test build configure deps bench check-content server screenshots clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

# Everything: the game, the server, every test and benchmark.
build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Playing needs only the game, not the tests and benchmarks a first full build spends minutes on.
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target quistel
	@build/$(PRESET)/quistel $(ARGS)

test: deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build --preset $(TEST_PRESET) -j $(JOBS)
	@ctest --preset $(TEST_PRESET) -j $(JOBS)

server: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target quistel-server
	@build/$(PRESET)/quistel-server --db $(SERVER_DB) $(ARGS)

check-content: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target quistel
	@build/$(PRESET)/quistel --check-content

screenshots: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target quistel
	@scripts/screenshots build/$(PRESET)/quistel $(SHOTS)

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do $$b; done

clean:
	@rm -rf build
