# The two commands of the README:
#   make play   installs what playing needs, builds only the game and starts it
#   make test   installs what the tests need, builds everything and runs every
#               test, also under AddressSanitizer and UndefinedBehaviorSanitizer
# JOBS sets how many compilers run at once (default: one for each core).
JOBS ?= $(shell nproc)
# make test checks the sources' format, builds with warnings as errors,
# builds the web page, then runs ctest with the presets: the release tree's
# whole suite (the window's smoke test and the browser tests included, labels
# window and web), then the AddressSanitizer tree's. When started as root it
# runs the tests as an unprivileged user, so that the tests of file
# permissions run too, and the tests labelled root as root.
.PHONY: deb deps deps-deb deps-play build build-play play test test-release test-asan format-check smoke fuzz bench screenshots board-pictures clean web test-web bench-web web-screenshot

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
	cmake --preset release -DKWIRL_WERROR=ON
	cmake --build --preset release -j$(JOBS)

# The suite of a build tree: every test but those labelled root as the
# unprivileged user, then those as the user who started make.
test-release: build
	./scripts/as-test-user.sh build/release ctest --preset release -j2 -LE root
	ctest --preset release -L root

test-asan: deps
	cmake --preset asan -DKWIRL_WERROR=ON
	cmake --build --preset asan -j$(JOBS)
	./scripts/as-test-user.sh build/asan ctest --preset asan -j2 -LE root
	ctest --preset asan -L root

format-check: deps
	./scripts/check-format.sh

smoke: build
	./tests/window/smoke.sh ./build/release/kwirl

# The web page (Emscripten); the release build's font converter makes its font.
web: build
	cmake --preset web
	cmake --build --preset web -j$(JOBS)

# The web page in headless Chromium, against the release build's headless runs.
test-web: web
	./tests/web/run.sh build/web/kwirl.html build/release/kwirl

bench-web: web
	./tests/web/run.sh build/web/kwirl.html build/release/kwirl bench/web/bench.mjs

web-screenshot: web
	./tests/web/run.sh build/web/kwirl.html build/release/kwirl tests/web/screenshot.mjs docs/screenshots/web.png

# The web page is built before the release tree's ctest, whose browser
# tests load it (they skip, saying so, where it is missing).
test: format-check web test-release test-asan

screenshots: build
	./scripts/screenshots.sh ./build/release/kwirl docs/screenshots

# The larger boards' solution view, the pictures its test compares with.
board-pictures: build
	./scripts/board-pictures.sh ./build/release/kwirl tests/headless/pictures

# Every benchmark, each figure with its floor and the ratio (bench/run.sh).
bench: build
	./bench/run.sh build/release

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)

# The Debian package build/deb/kwirl_<version>_<arch>.deb: the games layout
# under /usr, build type None with Debian's flags (dpkg-buildflags), made by
# CPack (scripts/build-deb.sh), then checked as the package test checks one
# (lintian, modes, Built-Using, the version, the game run from the unpacked
# package). It installs only what that needs (install-deps.sh deb).
deb: deps-deb
	./scripts/build-deb.sh $(JOBS)
	./tests/program/package_test.sh build/deb/kwirl_*.deb

deps-deb:
	@./scripts/install-deps.sh deb

clean:
	rm -rf build
