# The two commands: `make run` and `make test`.
BUILD ?= build
# The inner builds take the job count of `make -jN` (every core when none is given).
JOBS  ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc))
# Further options for the configure step of the main build.
CMAKE_FLAGS ?=

.PHONY: all install-deps build run test headless check bench bench-report fuzz clean web web-test web-bench

all: build

install-deps:
	@bash scripts/install-deps.sh

# Configured once the dependencies are there. A configure that fails
# leaves no cache behind, so the next `make` configures afresh.
$(BUILD)/Makefile: | install-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) || { rm -f $(BUILD)/CMakeCache.txt $(BUILD)/Makefile; exit 1; }

build: install-deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: build
	mkdir -p work
	cd work && ../$(BUILD)/vellumax $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900
	$(MAKE) --no-print-directory headless
	$(MAKE) --no-print-directory check
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS)

# The variant without SDL2 and X11 (-DVX_WINDOW=OFF): the program and the
# tools, built and run headless.
HEADLESS_BUILD ?= build-headless
headless: install-deps
	cmake -S . -B $(HEADLESS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_WINDOW=OFF >/dev/null
	cmake --build $(HEADLESS_BUILD) -j $(JOBS) --target vellumax vx_data
	bash tests/tools/headless_build_test.sh $(HEADLESS_BUILD)

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
check: install-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800

# libFuzzer runs of every reader of outside data, FUZZ_SECONDS each.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
FUZZ_FORK ?= 1
# The fuzz build's compiler: the system's clang, else the newest versioned one.
FUZZ_CXX ?= $(or $(shell command -v clang++ 2>/dev/null),$(shell ls /usr/bin/clang++-[0-9]* 2>/dev/null | sort -V | tail -n 1))
FUZZ_CC ?= $(subst clang++,clang,$(FUZZ_CXX))
fuzz: install-deps
	CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON \
	  -DVX_SANITIZE=ON -DVX_WERROR=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vx_fuzzers
	FUZZ_FORK=$(FUZZ_FORK) bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The program in a web page (Emscripten), into $(WEB_BUILD): index.html,
# vellumax.js/.wasm and the support data of the native build packed beside.
# Debian's emcc finds its node modules only through NODE_PATH.
WEB_BUILD ?= build-web
EMCC_ENV = NODE_PATH=/usr/share/nodejs
web: build
	$(EMCC_ENV) emcmake cmake -S web -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVX_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	$(EMCC_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in headless chromium, compared with the native program (ctest
# runs the same test as WebPage wherever Emscripten is installed).
# Their node modules go into $(WEB_BUILD)/web-test.
WEB_NODE = bash tests/web/node_modules.sh $(WEB_BUILD)/web-test && NODE_PATH=$(abspath $(WEB_BUILD))/web-test/node_modules node
web-test: web
	$(WEB_NODE) tests/web/web_test.js $(abspath $(WEB_BUILD)) $(abspath $(BUILD))

# The page's figures against the native program (README).
web-bench: web
	$(WEB_NODE) bench/web_bench.js $(abspath $(WEB_BUILD)) $(abspath $(BUILD))

bench: build
	$(BUILD)/vellumax_bench

# Every benchmark pair of the README in one run, interleaved, the web page
# and the window included where their tools are: writes the README's
# figures table with the date and the commit.
bench-report: build
	$(EMCC_ENV) python3 scripts/bench_report.py $(BUILD) README.md --web-build $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
