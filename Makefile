# The two commands: `make play` and `make test`. Everything else is a step of those.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
# The package's own build: CPack there never touches $(BUILD) or its install manifest.
DEB_BUILD ?= build-deb
WIN_BUILD ?= build-win
# WEB=0 leaves the web page out of `make test`, WINDOWS=0 the Windows build and its tests.
WEB ?= 1
WINDOWS ?= 1
JOBS ?= $(shell nproc)

.PHONY: play test golden deps deps-play deps-deb build build-game deb uninstall web web-deps \
  windows windows-deps \
  test-sanitize bench bench-window bench-web fuzz format clean

# Only what playing needs: the game and its artwork, and the packages to build them.
play: build-game
	$(BUILD)/zoks

build-game: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOKS_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target zoks zoks_data

TEST_BUILDS = build $(if $(filter 1,$(WEB)),web) $(if $(filter 1,$(WINDOWS)),windows)
test: $(TEST_BUILDS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Records every golden run afresh after a deliberate change to what the game shows or plays.
golden: build
	ZOKS_GOLDEN_RECORD=1 $(BUILD)/zoks_tests --gtest_filter='Runs/Golden.*'

# The Debian package zoks_<version>_<arch>.deb in $(DEB_BUILD), a build of its own without the
# tests (so it needs only the game's packages and the packaging ones), checked by lintian.
deb: deps-deb
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOKS_TESTS=OFF -DZOKS_BENCH=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS) --target zoks zoks-art zoks_data zoks_icons zoks_docs
	cd $(DEB_BUILD) && rm -f zoks_*.deb && cpack -G DEB
	@if command -v lintian >/dev/null; then lintian --fail-on error $(DEB_BUILD)/zoks_*.deb; fi

# Takes back what `cmake --install $(BUILD)` put in place: its files, and the folders it made
# once they are empty (sudo make uninstall for a system prefix).
uninstall:
	cmake -DZOKS_BUILD_DIR=$(abspath $(BUILD)) -P scripts/uninstall.cmake

deps:
	@bash scripts/install-deps.sh

deps-play:
	@bash scripts/install-deps.sh play

deps-deb:
	@bash scripts/install-deps.sh deb

# The tests include the web page's in Chromium when the page is built (WEB=1), and the Windows
# build's under Wine (WINDOWS=1).
TEST_CONFIG = -DZOKS_WEB_BUILD=$(if $(filter 1,$(WEB)),$(abspath $(WEB_BUILD))) \
  -DZOKS_WINDOWS_BUILD=$(if $(filter 1,$(WINDOWS)),$(abspath $(WIN_BUILD)))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOKS_TESTS=ON $(TEST_CONFIG)
	cmake --build $(BUILD) -j $(JOBS)

web-deps:
	@bash scripts/install-web.sh $(abspath $(WEB_BUILD))/node

# The web page in $(WEB_BUILD)/site: emscripten's build, with the artwork drawn by the native
# zoks-art. Debian's emscripten finds the JavaScript packages of its optimizer in NODE_PATH.
web: web-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CONFIG)
	cmake --build $(BUILD) -j $(JOBS) --target zoks-art
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DZOKS_ART_TOOL=$(abspath $(BUILD))/zoks-art
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# Windows: zoks.exe and zoks-art.exe cross-built with mingw-w64 into $(WIN_BUILD), with the tests
# that run there (zoks_tests.exe, under Wine), and $(WIN_BUILD)/zoks-VERSION-windows-x64.zip and
# zoks-VERSION-setup.exe. SDL2, libpng and GoogleTest are built for it once, into
# $(WIN_BUILD)/deps; the artwork is drawn by the native zoks-art.
WIN_TOOLCHAIN = $(abspath cmake/mingw-w64.cmake)
windows-deps:
	@bash scripts/install-deps.sh windows
	bash scripts/windows-deps.sh $(abspath $(WIN_BUILD))/deps $(WIN_TOOLCHAIN) $(JOBS)

windows: windows-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CONFIG)
	cmake --build $(BUILD) -j $(JOBS) --target zoks-art
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) \
	  -DCMAKE_FIND_ROOT_PATH=$(abspath $(WIN_BUILD))/deps -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZOKS_ART_TOOL=$(abspath $(BUILD))/zoks-art -DZOKS_BENCH=OFF
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cmake --build $(WIN_BUILD) --target zoks_windows_package

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer. The same build holds the fuzz
# targets, which fuzz/run-all.sh (make fuzz) then runs without building them again.
test-sanitize: deps
	bash scripts/configure-sanitize.sh $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	FUZZ_BUILD=$(ASAN_BUILD) JOBS=$(JOBS) bash fuzz/run-all.sh

bench: build
	$(BUILD)/zoks_bench

# The window under a virtual X server: key to pixels and frame pacing, peak memory, CPU.
bench-window: build
	bash bench/window-latency.sh $(BUILD)
	bash bench/window-memory.sh $(BUILD)
	bash bench/startup.sh $(BUILD)
	bash bench/sdl_cpu.sh $(BUILD) 60

# The web page's size, its time to the start-up question and the tab's CPU while playing.
bench-web: web
	NODE_PATH=$(abspath $(WEB_BUILD))/node/node_modules node bench/web_bench.js $(WEB_BUILD)/site 30

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(DEB_BUILD) $(WIN_BUILD)
