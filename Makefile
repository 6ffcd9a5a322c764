# The two commands of the README:
#   make play   installs what is missing, builds and starts the game
#   make test   installs what is missing, builds and runs every test,
#               also under AddressSanitizer and UndefinedBehaviorSanitizer
.PHONY: deps build play test test-release test-asan smoke fuzz bench screenshots clean web test-web bench-web web-screenshot

deps:
	@./scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j

play: build
	./build/release/kwirl

test-release: build
	ctest --preset release -j2

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j
	ctest --preset asan -j2

smoke: build
	./tests/window/smoke.sh ./build/release/kwirl

# The web page (Emscripten); the release build's font converter makes its font.
web: build
	cmake --preset web
	cmake --build --preset web -j

# The web page in headless Chromium, against the release build's headless runs.
test-web: web
	./tests/web/run.sh build/web/kwirl.html build/release/kwirl

bench-web: web
	./tests/web/run.sh build/web/kwirl.html build/release/kwirl bench/web/bench.mjs

web-screenshot: web
	./tests/web/run.sh build/web/kwirl.html build/release/kwirl tests/web/screenshot.mjs docs/screenshots/web.png

test: test-release test-asan smoke test-web

screenshots: build
	./scripts/screenshots.sh ./build/release/kwirl docs/screenshots

bench: build
	./build/release/bench/kwirl_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j

clean:
	rm -rf build
