# The two commands a developer needs: `make run` and `make test`.
SHELL := /bin/bash
ROOT := $(abspath .)
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(ROOT)/cmake/lsan.supp

.PHONY: setup test run build-test build-release bench fuzz clean e2e

setup:
	@bash scripts/setup.sh

build/test/CMakeCache.txt:
	cmake -S . -B build/test -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DSORVANE_SANITIZE=ON -DSORVANE_WERROR=ON -DSORVANE_SHARED_LIBS=ON \
	  -DSORVANE_DEVELOPER=ON

build/release/CMakeCache.txt:
	cmake -S . -B build/release -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"

build-test: setup build/test/CMakeCache.txt
	cmake --build build/test -j $(JOBS)

build-release: setup build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS) --target sorvane content_packs sorvane-standin-server

test: build-test
	ctest --test-dir build/test -j $(JOBS) --output-on-failure
	@if [ -x build/test/apps/desktop/sorvane ]; then bash e2e/smoke.sh build/test; fi

# The end-to-end step alone (the window under Xvfb), on the test build.
e2e: build-test
	bash e2e/smoke.sh build/test

# Plays the demo chapter in a window: a click, Space or Return advances, Escape quits and keeps
# the place for the next run. Started through the stand-in server as a device starts it (token,
# episode start, manifest and packs from its object store); the server keeps the player's state
# in build/release/standin-state.json (remove it to start as a new player). The source folder's
# copy plays when the server cannot start (standin.sh exits with 3 then).
run: build-release
	@bash scripts/standin.sh build/release --keep-state -- build/release/apps/desktop/sorvane \
	  || { [ $$? -eq 3 ] && echo "make run: no stand-in server; playing content/demo/1" && \
	       build/release/apps/desktop/sorvane --play content/demo/1; }

bench: setup build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS)
	@mkdir -p build/release/bench
	@for b in build/release/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  "$$b" --benchmark_out="$$b.json" --benchmark_out_format=json || exit 1; \
	done

fuzz:
	@bash scripts/setup.sh --fuzz
	cmake -S . -B build/fuzz -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSORVANE_FUZZ=ON -DSORVANE_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; n=$$(basename $$f); t=$${n#fuzz_}; \
	  mkdir -p fuzz/corpus/$$t build/fuzz/corpus/$$t; \
	  "$$f" -max_total_time=$${FUZZ_SECONDS:-60} -artifact_prefix=build/fuzz/ \
	    build/fuzz/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf build out
