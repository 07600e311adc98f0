# make play   builds and starts local play at this terminal
# make test   builds and runs every test (AddressSanitizer and UBSan)
# make bench  builds and runs the benchmarks (figures, not tests)
# make fuzz   builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60)
# make install / make uninstall   (PREFIX, default /usr/local; DESTDIR honoured)

JOBS ?= $(shell nproc)
BUILD_TEST := build/test
BUILD_RELEASE := build/release
BUILD_FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
PLAY_DIR := play
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps test play bench fuzz release install uninstall clean

all: release

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(BUILD_RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPTUM_TESTS=OFF -DPIPTUM_BENCH=ON >/dev/null
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

# libFuzzer needs clang; the sanitizers stop a run at the first fault.
fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DPIPTUM_FUZZ=ON -DPIPTUM_TESTS=OFF >/dev/null
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	fuzz/run $(BUILD_FUZZ) $(FUZZ_SECONDS)

test: deps
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DPIPTUM_SANITIZE=ON -DPIPTUM_TESTS=ON >/dev/null
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

play: release
	@scripts/prepare-play $(PLAY_DIR) $(BUILD_RELEASE)
	cd $(PLAY_DIR) && ../$(BUILD_RELEASE)/piptum LOCAL

bench: release
	@for b in $(BUILD_RELEASE)/bench_*; do echo "== $$b"; $$b; done

install: release
	DESTDIR='$(DESTDIR)' PREFIX='$(PREFIX)' scripts/install install $(BUILD_RELEASE)

uninstall:
	DESTDIR='$(DESTDIR)' PREFIX='$(PREFIX)' scripts/install uninstall

clean:
	rm -rf build
