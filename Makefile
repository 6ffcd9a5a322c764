# The two commands of the README:
#   make play   installs what playing needs, builds only the game and starts it
#   make test   installs what the tests need, builds everything and runs every
#               test, also under AddressSanitizer and UndefinedBehaviorSanitizer
# JOBS sets how many compilers run at once (default: one for each core).
JOBS ?= $(shell nproc)
.PHONY: deps deps-play build build-play play test test-release test-asan smoke fuzz bench screenshots clean

deps:
	@./scripts/install-deps.sh test

deps-play:
	@./scripts/install-deps.sh play

build-play: deps-play
	cmake --preset play
	cmake --build --preset play -j$(JOBS)

play: build-play
	./build/play/kwirl

build: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS)

test-release: build
	ctest --preset release -j2

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j$(JOBS)
	ctest --preset asan -j2

smoke: build
	./tests/window/smoke.sh ./build/release/kwirl

test: test-release test-asan smoke

screenshots: build
	./scripts/screenshots.sh ./build/release/kwirl docs/screenshots

bench: build
	./build/release/bench/kwirl_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)

clean:
	rm -rf build
