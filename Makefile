# make play   builds and starts local play at this terminal
# make test   builds and runs every test (AddressSanitizer and UBSan)
# make bench  builds and runs the benchmarks (figures, not tests)

JOBS ?= $(shell nproc)
BUILD_TEST := build/test
BUILD_RELEASE := build/release
PLAY_DIR := play

.PHONY: all deps test play bench release clean

all: release

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(BUILD_RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPTUM_TESTS=OFF -DPIPTUM_BENCH=ON >/dev/null
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

test: deps
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DPIPTUM_SANITIZE=ON -DPIPTUM_TESTS=ON >/dev/null
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

play: release
	@scripts/prepare-play $(PLAY_DIR) $(BUILD_RELEASE)
	cd $(PLAY_DIR) && ../$(BUILD_RELEASE)/piptum LOCAL

bench: release
	@for b in $(BUILD_RELEASE)/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
