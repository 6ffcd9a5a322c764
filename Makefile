# The two commands of the README:
#   make play   installs what playing needs, builds only the game and starts it
#   make test   installs what the tests need, builds everything and runs every
#               test, also under AddressSanitizer and UndefinedBehaviorSanitizer
# JOBS sets how many compilers run at once (default: one for each core).
JOBS ?= $(shell nproc)
# make test builds with warnings as errors, checks the sources' format, and
# (when started as root) runs the test programs as an unprivileged user, so
# that the tests of file permissions run too.
.PHONY: deb deps deps-play build build-play play test test-release test-asan format-check smoke fuzz bench screenshots clean web test-web bench-web web-screenshot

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

test-release: build
	./scripts/as-test-user.sh build/release ctest --preset release -j2

test-asan: deps
	cmake --preset asan -DKWIRL_WERROR=ON
	cmake --build --preset asan -j$(JOBS)
	./scripts/as-test-user.sh build/asan ctest --preset asan -j2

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

test: format-check test-release test-asan smoke test-web

screenshots: build
	./scripts/screenshots.sh ./build/release/kwirl docs/screenshots

bench: build
	./build/release/bench/kwirl_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)

# The Debian package build/deb/kwirl_<version>_<arch>.deb: the games layout
# under /usr, built with Debian's hardening flags (dpkg-buildflags) and made
# by CPack, then checked as the package test checks one (lintian, modes, the
# game run from the unpacked package).
deb: deps
	cmake --preset deb "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" "-DCMAKE_MODULE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build --preset deb -j$(JOBS)
	rm -f build/deb/kwirl_*.deb
	cd build/deb && cpack -G DEB
	./tests/program/package_test.sh build/deb build/deb/kwirl_*.deb

clean:
	rm -rf build
