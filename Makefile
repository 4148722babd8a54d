# The two commands: `make play` and `make test`. Everything else is a step of those.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: play test golden deps deps-play build build-game deb test-sanitize bench fuzz format clean

# Only what playing needs: the game and its artwork, and the packages to build them.
play: build-game
	$(BUILD)/zoks

build-game: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOKS_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target zoks zoks_data

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Records every golden run afresh after a deliberate change to what the game shows or plays.
golden: build
	ZOKS_GOLDEN_RECORD=1 $(BUILD)/zoks_tests --gtest_filter='Runs/Golden.*'

# The Debian package zoks_<version>_<arch>.deb in $(BUILD), checked by lintian when it is there.
deb: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target zoks zoks-art zoks_data zoks_icons zoks_docs
	cd $(BUILD) && rm -f zoks_*.deb && cpack -G DEB
	@if command -v lintian >/dev/null; then lintian --fail-on error $(BUILD)/zoks_*.deb; fi

deps:
	@bash scripts/install-deps.sh

deps-play:
	@bash scripts/install-deps.sh play

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOKS_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZOKS_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/zoks_bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
