# TALLYPOP: `make` builds the program, `make run` starts the calculator, `make test`
# builds everything else and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, `make clang` builds all of it once more with clang++,
# `make bench` runs the benchmarks, `make fuzz` runs each fuzz target (or those named
# in FUZZ_TARGETS) for FUZZ_SECONDS (`make test` runs each for 10 s), `make soak` works
# the real program with random keys for SOAK_SECONDS in each of SOAK_MODES (seed
# SOAK_SEED). `make install` and
# `make uninstall` (PREFIX, DESTDIR) put the program, its data and its man page in
# place and take them away; `make deb` builds a Debian package in build-deb/.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
SOAK_SECONDS ?= 300
SOAK_SEED ?=
SOAK_MODES ?= once ems disk dos kitty

# What running needs: the program (with its data files) and the host tools.
PROGRAM_TARGETS = tallypop tallypop_tools

.PHONY: all setup setup-run setup-test setup-bench setup-deb setup-clang build run test \
  clang fuzz soak bench install uninstall deb format clean

all: build

setup: setup-test
setup-run setup-test setup-bench setup-deb setup-clang:
	@./scripts/setup.sh $(@:setup-%=%)

# configure FOLDER, BUILD_TYPE, OPTIONS: a build folder is configured again when this
# file (its options) changes.
configure = cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) $(3) $(CMAKE_FLAGS) && touch $(1)/configured.stamp

build/configured.stamp: Makefile | setup-run
	$(call configure,build,RelWithDebInfo,-DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF)

build: setup-run build/configured.stamp
	cmake --build build -j $(JOBS) --target $(PROGRAM_TARGETS)

run: build
	./build/tallypop $(ARGS)

build-asan/configured.stamp: Makefile | setup-test
	$(call configure,build-asan,Debug,-DTALLYPOP_SANITIZE=ON -DTALLYPOP_TESTS=ON -DTALLYPOP_BENCH=ON)

test: setup-test build-asan/configured.stamp
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300
	$(MAKE) fuzz FUZZ_SECONDS=10

# libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
build-fuzz/configured.stamp: Makefile | setup-clang
	CXX=clang++ CC=clang $(call configure,build-fuzz,RelWithDebInfo,-DTALLYPOP_SANITIZE=ON \
	  -DTALLYPOP_FUZZ=ON -DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF)

fuzz: setup-clang build-fuzz/configured.stamp
	cmake --build build-fuzz -j $(JOBS)
	./tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The real program under the sanitizers, worked with random keys in real time in each
# mode side by side (not part of make test: it takes SOAK_SECONDS).
soak: setup-test build-asan/configured.stamp
	cmake --build build-asan -j $(JOBS) --target tallypop tallypop_soak
	./tests/soak/run.sh build-asan $(SOAK_SECONDS) "$(SOAK_SEED)" "$(SOAK_MODES)"

# The whole tree (program, tests, benchmarks) with clang++, warnings as errors as with g++.
build-clang/configured.stamp: Makefile | setup-clang
	CXX=clang++ CC=clang $(call configure,build-clang,Debug,-DTALLYPOP_TESTS=ON -DTALLYPOP_BENCH=ON)

clang: setup-clang build-clang/configured.stamp
	cmake --build build-clang -j $(JOBS)

build-release/configured.stamp: Makefile | setup-bench
	$(call configure,build-release,Release,-DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=ON)

bench: setup-bench build-release/configured.stamp
	cmake --build build-release -j $(JOBS)
	@for b in build-release/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

uninstall: build/configured.stamp
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P build/uninstall.cmake

build-deb/configured.stamp: Makefile | setup-deb
	$(call configure,build-deb,Release,-DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF)

deb: setup-deb build-deb/configured.stamp
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB
	@ls build-deb/tallypop_*.deb

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-release build-deb build-clang build-fuzz
