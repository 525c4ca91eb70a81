# TALLYPOP: `make` builds, `make run` starts the calculator, `make test` runs every test
# under AddressSanitizer and UndefinedBehaviorSanitizer, `make bench` runs the benchmarks.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all setup build run test bench format clean

all: build

setup:
	@./scripts/setup.sh

build/CMakeCache.txt: | setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: setup build/CMakeCache.txt
	cmake --build build -j $(JOBS)

run: build
	./build/tallypop $(ARGS)

build-asan/CMakeCache.txt: | setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTALLYPOP_SANITIZE=ON -DTALLYPOP_BENCH=OFF $(CMAKE_FLAGS)

test: setup build-asan/CMakeCache.txt
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

build-release/CMakeCache.txt: | setup
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYPOP_TESTS=OFF $(CMAKE_FLAGS)

bench: setup build-release/CMakeCache.txt
	cmake --build build-release -j $(JOBS)
	@for b in build-release/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-release
