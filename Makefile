# Front door: each target does the set-up it needs.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       := $(shell nproc)
# A sanitized city test holds up to about 3 GB: run no more at once than the memory takes.
ASAN_TEST_JOBS := $(shell awk -v j=$(JOBS) '/MemAvailable/ {n = int($$2 / 3500000); if (n < 1) n = 1; if (n > j) n = j; print n}' /proc/meminfo)
WERROR     := $(if $(CI),ON,OFF)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
BENCH_ARGS ?=
XVFB       := $(shell command -v xvfb-run >/dev/null 2>&1 && echo "xvfb-run -a -s '-screen 0 1280x720x24'")

.PHONY: deps build run test bench asan clean

deps:
	@bash tools/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHERO_WERROR=$(WERROR)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ]; then ./$(BUILD)/hero $(ARGS); else ./$(BUILD)/hero --headless $(ARGS); fi

test: build
	cd $(BUILD) && LP_NUM_THREADS=2 ALSOFT_DRIVERS=null $(XVFB) ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@bash tools/run-benches.sh $(BUILD)/bench $(BENCH_ARGS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHERO_SANITIZE=ON -DHERO_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LP_NUM_THREADS=2 ALSOFT_DRIVERS=null \
	  $(XVFB) ctest -j $(ASAN_TEST_JOBS) --output-on-failure --timeout 600

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
