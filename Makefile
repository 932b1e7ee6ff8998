# Thin front door over CMake. `make run` and `make test` set up everything they need.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
CMAKE_ARGS ?=

.PHONY: all deps configure build run run-setup test asan test-asan fuzz test-fuzz fuzz-long bench install package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-demo $(BUILD)

# The setup window on a copy of the demo show (screenshots in build/run/setup/ without a display).
run-setup: build
	@scripts/run-setup $(BUILD)

test: build
	@scripts/run-tests $(BUILD) -j $(JOBS)

# AddressSanitizer + UndefinedBehaviorSanitizer build of the whole tree and its tests.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DLUMI_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: asan
	@ASAN_OPTIONS=detect_leaks=1 scripts/run-tests $(ASAN_BUILD) -j $(JOBS) $(if $(ASAN_TESTS),-R '$(ASAN_TESTS)',)

# libFuzzer targets (clang); run one with e.g. build-fuzz/fuzz/<target> -max_total_time=60 <corpus>
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_FUZZ=ON -DSANITIZE=address,undefined $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

# The whole suite once more in the clang build of the fuzz targets (its own compiler and
# sanitizer runtime catch what the GCC builds let through).
test-fuzz: fuzz
	@ASAN_OPTIONS=detect_leaks=1 scripts/run-tests $(FUZZ_BUILD) -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 300) on a copy of its seeds.
fuzz-long: fuzz
	@scripts/run-fuzz-long $(FUZZ_BUILD)

bench: build
	@scripts/run-benchmarks $(BUILD)

# Installs into PREFIX (default /usr/local; DESTDIR for a staging folder).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, build/lumivane-pro_<version>_<arch>.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
