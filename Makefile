# The two commands of the README: `make run` and `make test`. Both set up a fresh machine first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz

.PHONY: setup run build test bench fuzz clean

setup:
	@scripts/setup

build: setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQC_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	packaging/install-desktop-entry $(abspath $(RELEASE_DIR)/src/main/quellcast)
	$(RELEASE_DIR)/src/main/quellcast

# A desktop test takes two of ctest's slots, or one on a run of two (cmake/QuellcastTargets.cmake).
DESKTOP_SLOTS := $(shell [ $(JOBS) -gt 2 ] && echo 2 || echo 1)

# Prints the build and test times at the end, with the processors used, so a slow CI run shows
# where its time went.
test: setup
	@start=$$(date +%s); \
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQC_SANITIZE=ON \
	  -DQC_DESKTOP_SLOTS=$(DESKTOP_SLOTS) && \
	cmake --build $(TEST_DIR) -j $(JOBS) && built=$$(date +%s) && \
	{ cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  done=$$(date +%s); \
	  echo "make test: build $$((built - start)) s, tests $$((done - built)) s on $(JOBS) processors"; \
	  exit $$status; }

bench: setup
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQC_TESTS=OFF -DQC_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@echo "Benchmarks are in $(BENCH_DIR)/bench; see bench/README.md."

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQC_TESTS=OFF -DQC_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@echo "Fuzz targets are in $(FUZZ_DIR)/fuzz; see fuzz/README.md."

clean:
	rm -rf build
