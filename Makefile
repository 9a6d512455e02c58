# The two commands a user types: `make run` and `make test`. Each installs what is missing first.
JOBS ?= $(shell nproc)
# The builds run make inside make; their "Entering/Leaving directory" lines are noise here.
MAKEFLAGS += --no-print-directory
RELEASE_DIR := build/release
TEST_DIR := build/test
ASAN_DIR := build/asan
FUZZ_SECONDS ?= 60

WEB_BUILD_DIR := build/web-build
WEB_DIR := build/web
WEB_PORT ?= 8080

.PHONY: run test build-release build-test build-asan deps-run deps-test clean

run: build-release
	cd $(RELEASE_DIR)/run && ./icosphere

# Every test twice: the plain build, then an AddressSanitizer + UndefinedBehaviorSanitizer build
# (unit, GL and end-to-end tests, the latter against the sanitized program); then the Windows
# build's unit tests under wine, and the plain program once under valgrind memcheck. The plain
# build also runs the web page in a browser and the end-to-end tests against the Windows .exe.
test: build-test build-asan web npm windows
	scripts/run-tests.sh $(TEST_DIR)
	scripts/run-tests.sh $(ASAN_DIR) --sanitized
	scripts/run-tests.sh $(WINDOWS_DIR)
	scripts/memcheck.sh $(TEST_DIR)

deps-run:
	scripts/install-deps.sh run

deps-test:
	scripts/install-deps.sh test

build-release: deps-run
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps-test deps-web
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DICOSPHERE_WERROR=ON \
	    -DICOSPHERE_WEB_TESTS=ON -DICOSPHERE_WEB_DIR=$(CURDIR)/$(WEB_DIR) \
	    -DICOSPHERE_NPM_TESTS=ON -DICOSPHERE_NPM_DIR=$(CURDIR)/$(NPM_DIR) \
	    -DICOSPHERE_WINDOWS_PROGRAM=$(CURDIR)/$(WINDOWS_DIR)/run/icosphere.exe
	cmake --build $(TEST_DIR) -j $(JOBS)

build-asan: deps-test
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DICOSPHERE_WERROR=ON \
	    -DICOSPHERE_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

clean:
	rm -rf build

# The program as a web page (WebGL 2), built from the same sources with Debian's emscripten:
# build/web holds everything a static web host needs. Its node tools want Debian's python3
# first on PATH and Debian's node modules.
EMSCRIPTEN_ENV := PATH=/usr/bin:$$PATH NODE_PATH=/usr/share/nodejs
.PHONY: web serve deps-web
deps-web:
	scripts/install-deps.sh web

web: deps-web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	    -DICOSPHERE_TESTS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) \
	    -DICOSPHERE_WEB_OUTPUT_DIR=$(CURDIR)/$(WEB_DIR)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# The npm package: the geometry library as WebAssembly with its JavaScript API and three.js
# adapter, staged in build/npm and packed there into icosphere-wasm-VERSION.tgz.
NPM_BUILD_DIR := build/npm-build
NPM_DIR := build/npm
.PHONY: npm
npm: deps-web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(NPM_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release \
	    -DICOSPHERE_APP=OFF -DICOSPHERE_TESTS=OFF -DICOSPHERE_NPM=ON \
	    -DICOSPHERE_NPM_OUTPUT_DIR=$(CURDIR)/$(NPM_DIR)
	$(EMSCRIPTEN_ENV) cmake --build $(NPM_BUILD_DIR) -j $(JOBS) --target icosphere_wasm \
	    icosphere_npm_sources
	cd $(NPM_DIR) && npm pack --loglevel=warn

# The page in headless chromium beside the desktop program: Lighthouse scores, first frame,
# frame times, sizes.
.PHONY: bench-web
bench-web: web
	scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_BENCH=ON -DICOSPHERE_TESTS=OFF \
	    -DICOSPHERE_WEB_BENCH=ON -DICOSPHERE_WEB_DIR=$(CURDIR)/$(WEB_DIR)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target web_bench
	xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $(BENCH_DIR)/bench/web_bench

# Serves build/web on 127.0.0.1 (WEB_PORT, default 8080) until Ctrl+C.
serve: web
	node web/serve.mjs $(WEB_DIR) $(WEB_PORT)

# Regenerates the built-in font source from the font package (needs FreeType and the font).
.PHONY: font
font:
	scripts/install-deps.sh font
	cmake -S . -B build/font -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_TESTS=OFF
	cmake --build build/font -j $(JOBS) --target icosphere_make_font
	build/font/tools/make_font/make_font src/font/FontData.cpp

# The program for 64-bit Windows, cross-built with Debian's mingw-w64 and linked statically:
# build/windows/run/icosphere.exe with its texture, and build/windows/icosphere-windows.zip. GLFW
# (from Debian's source package) and GoogleTest are built for it into build/windows-deps; the
# build's own tool runs and test discovery go under wine, in a prefix of the build's own there.
WINDOWS_DIR := build/windows
WINDOWS_DEPS_DIR := build/windows-deps
.PHONY: windows deps-windows
deps-windows:
	scripts/install-deps.sh windows

windows: deps-windows
	scripts/build-windows-deps.sh $(WINDOWS_DEPS_DIR) $(JOBS)
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	    -DCMAKE_PREFIX_PATH=$(CURDIR)/$(WINDOWS_DEPS_DIR)/prefix -DCMAKE_BUILD_TYPE=Release \
	    -DICOSPHERE_INSTALL=OFF -DICOSPHERE_WERROR=ON
	WINEPREFIX=$(CURDIR)/$(WINDOWS_DEPS_DIR)/wine cmake --build $(WINDOWS_DIR) -j $(JOBS)

# Regenerates the committed OpenGL loader in src/glad with Debian's glad (cmake/GenerateGlad.cmake).
.PHONY: glad
glad:
	scripts/install-deps.sh glad
	cmake -DGLAD=glad -DOUT_DIR=src/glad -P cmake/GenerateGlad.cmake

# The program's and the libraries' sources compiled by clang-cl as MSVC would see them (/W4
# /permissive- /WX), with mingw-w64's headers for the Windows SDK's (cmake/clang-cl-check.cmake);
# nothing is linked or run.
MSVC_CHECK_DIR := build/msvc-check
.PHONY: msvc-check
msvc-check:
	scripts/install-deps.sh msvc-check
	mkdir -p $(MSVC_CHECK_DIR)/glfw-headers
	ln -sfn /usr/include/GLFW $(MSVC_CHECK_DIR)/glfw-headers/GLFW
	cmake -S . -B $(MSVC_CHECK_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/clang-cl-check.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_TESTS=OFF -DICOSPHERE_WERROR=ON \
	    -DCMAKE_DISABLE_FIND_PACKAGE_glfw3=ON
	ninja -C $(MSVC_CHECK_DIR) -j $(JOBS) icosphere_app icosphere_template_painter \
	    src/app/CMakeFiles/icosphere.dir/main.cpp.obj \
	    tools/make_template/CMakeFiles/icosphere_make_template.dir/main.cpp.obj

# libFuzzer targets, built with clang; run each for FUZZ_SECONDS.
FUZZ_DIR := build/fuzz
.PHONY: fuzz-build fuzz-bmp fuzz-font
fuzz-build:
	scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DICOSPHERE_FUZZ=ON -DICOSPHERE_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_bmp fuzz_font

fuzz-bmp: fuzz-build
	mkdir -p $(FUZZ_DIR)/corpus-bmp
	$(FUZZ_DIR)/fuzz/fuzz_bmp -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus-bmp fuzz/seeds/bmp

fuzz-font: fuzz-build
	mkdir -p $(FUZZ_DIR)/corpus-font
	$(FUZZ_DIR)/fuzz/fuzz_font -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus-font fuzz/seeds/font

# Benchmarks against their floors, in a Release build; prints one table.
BENCH_DIR := build/bench
.PHONY: bench
bench:
	scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_BENCH=ON -DICOSPHERE_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	scripts/run-bench.sh $(BENCH_DIR)
	$(MAKE) bench-npm

# The npm package in node and in headless chromium against three.js, icomesh, npm's icosphere and
# primitive-geometry, and the native library; with its sizes. Alternating rounds; glibc's default
# allocator, as users run it (the script adds a labelled kept-heap row from a node of its own).
.PHONY: bench-npm
bench-npm: npm
	scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_BENCH=ON -DICOSPHERE_TESTS=OFF \
	    -DICOSPHERE_NPM_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target npm_native_warm icosphere_npm_bench_packages
	node --expose-gc bench/npm/npm_bench.mjs $(NPM_DIR) $(BENCH_DIR)/bench/npm/packages \
	    $(BENCH_DIR)/bench/npm/npm_native_warm

# The real program under valgrind memcheck through a scripted session (start, SPACE, D, drags,
# a resize, ESC); fails on any memory error or definite leak in our code. `make test` runs it too.
.PHONY: memcheck
memcheck: build-test
	scripts/memcheck.sh $(TEST_DIR)

# The README's pictures: the real program, filled, wireframe and points, captured on a private
# X server and written as PNG files into docs/.
.PHONY: screenshots
screenshots: build-test web
	cmake --build $(TEST_DIR) -j $(JOBS) --target icosphere_screenshots icosphere_web_screenshots
	$(TEST_DIR)/tools/screenshots/screenshots docs
	$(TEST_DIR)/tools/screenshots/web_screenshots $(CURDIR)/docs
