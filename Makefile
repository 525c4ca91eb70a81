# TALLYPOP: `make` builds the program, `make run` starts the calculator, `make test`
# builds everything else and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, `make clang` builds all of it once more with clang++,
# `make bench` runs the benchmarks, `make fuzz` runs each fuzz target (or those named
# in FUZZ_TARGETS) for FUZZ_SECONDS (`make test` runs each for 10 s), `make soak` works
# the real program with random keys for SOAK_SECONDS in each of SOAK_MODES (seed
# SOAK_SEED). `make install` and
# `make uninstall` (PREFIX, DESTDIR) put the program, its data and its man page in
# place and take them away; `make deb` builds a Debian package in build-deb/.
#
# Each step prints one line; cmake's own messages go to the build folder's
# configure.log, while warnings and errors (cmake's and the compiler's) still show.
# The jobs given to make (`make -j8`, or -j in MAKEFLAGS) are used, else one per
# processor; JOBS=N sets them outright. MAKEFLAGS holds -j only while a recipe runs, so
# JOBS is expanded there.
JOBS ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc 2>/dev/null || echo 2))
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

.PHONY: all setup setup-run setup-test setup-bench setup-peers setup-deb setup-clang build run \
  test clang fuzz soak bench install uninstall deb format clean

all: build

setup: setup-test
setup-run setup-test setup-bench setup-peers setup-deb setup-clang:
	@./scripts/setup.sh $(@:setup-%=%)

# configure FOLDER, BUILD_TYPE, OPTIONS[, ENVIRONMENT]: a build folder is configured
# again when this file (its options) changes. Its messages go to FOLDER/configure.log,
# shown in full when configuring fails.
configure = echo "configure $(1)/ ($(2))" && mkdir -p $(1) && \
  { $(4) cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) -DCMAKE_RULE_MESSAGES=OFF \
    -DCMAKE_TARGET_MESSAGES=OFF $(3) $(CMAKE_FLAGS) >$(1)/configure.log || \
    { cat $(1)/configure.log; exit 1; }; } && touch $(1)/configured.stamp

# compile FOLDER, WHAT[, TARGETS]: builds with JOBS jobs, printing only the compiler's
# warnings and errors (no line per file, no make[N] Entering directory, none of the
# "-- " lines of cmake configuring again after a source file came or went).
compile = echo "build $(2)" && \
  { MAKEFLAGS=--no-print-directory cmake --build $(1) -j $(JOBS) $(if $(3),--target $(3)) 2>&1; \
    echo $$? >$(1)/build.status; } | grep --line-buffered -v '^-- '; exit $$(cat $(1)/build.status)

build/configured.stamp: Makefile | setup-run
	@$(call configure,build,RelWithDebInfo,-DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF)

build: setup-run build/configured.stamp
	@$(call compile,build,build/tallypop,$(PROGRAM_TARGETS))

run: build
	@./build/tallypop $(ARGS)

build-asan/configured.stamp: Makefile | setup-test
	@$(call configure,build-asan,Debug,-DTALLYPOP_SANITIZE=ON -DTALLYPOP_TESTS=ON -DTALLYPOP_BENCH=ON)

# ctest's line per passing test is left out; a failing test's whole output and the
# summary are printed. The end-to-end tests labelled "release" drive build/tallypop,
# so it is built first.
test: setup-test build build-asan/configured.stamp
	@$(call compile,build-asan,build-asan/ (the tests under the sanitizers))
	@echo "test build-asan/ ($(JOBS) at a time)"
	@ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./tests/run.sh build-asan $(JOBS)
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
build-fuzz/configured.stamp: Makefile | setup-clang
	@$(call configure,build-fuzz,RelWithDebInfo,-DTALLYPOP_SANITIZE=ON \
	  -DTALLYPOP_FUZZ=ON -DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF,CXX=clang++ CC=clang)

fuzz: setup-clang build-fuzz/configured.stamp
	@$(call compile,build-fuzz,build-fuzz/ (the fuzz targets))
	@echo "fuzz each target for $(FUZZ_SECONDS) s"
	@./tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The real program under the sanitizers, worked with random keys in real time in each
# mode side by side (not part of make test: it takes SOAK_SECONDS).
soak: setup-test build-asan/configured.stamp
	@$(call compile,build-asan,the soak under the sanitizers,tallypop tallypop_soak)
	./tests/soak/run.sh build-asan $(SOAK_SECONDS) "$(SOAK_SEED)" "$(SOAK_MODES)"

# The whole tree (program, tests, benchmarks) with clang++, warnings as errors as with g++.
build-clang/configured.stamp: Makefile | setup-clang
	@$(call configure,build-clang,Debug,-DTALLYPOP_TESTS=ON -DTALLYPOP_BENCH=ON,CXX=clang++ CC=clang)

clang: setup-clang build-clang/configured.stamp
	@$(call compile,build-clang,build-clang/ (everything with clang++))

build-release/configured.stamp: Makefile | setup-bench
	@$(call configure,build-release,Release,-DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=ON)

# The key-cost benchmark measures bc and less beside TALLYPOP: installed when missing
# and root, else named and left out.
bench: setup-bench setup-peers build-release/configured.stamp
	@$(call compile,build-release,build-release/ (the benchmarks))
	@for b in build-release/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

install: build
	@DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P build/install.cmake

uninstall: build/configured.stamp
	@DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P build/uninstall.cmake

build-deb/configured.stamp: Makefile | setup-deb
	@$(call configure,build-deb,Release,-DTALLYPOP_TESTS=OFF -DTALLYPOP_BENCH=OFF)

deb: setup-deb build-deb/configured.stamp
	@$(call compile,build-deb,build-deb/ (the package's program))
	cd build-deb && cpack -G DEB
	@ls build-deb/tallypop_*.deb

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-release build-deb build-clang build-fuzz
