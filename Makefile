# The two commands of the README: `make demo` and `make test`; `make package` builds the
# Debian package.
BUILD_DIR ?= build
JOBS ?= 2
ARGS ?=

# The engine's unit tests, the simulated exchange's and the gateway's tests, run once more
# built with AddressSanitizer and UndefinedBehaviorSanitizer by `make sanitize`, in a build
# directory of their own.
SANITIZE_BUILD_DIR ?= build-sanitize
SANITIZED_TESTS ?= settings_tests platform_tests names_tests pcmconv_tests tvpcm32_exports_tests \
	tvpcm_cli_tests server_tests server_capi_tests korvex_tests menus_tests message_files_tests \
	logview_core_tests config_tests sim_unit_tests sim_capi_tests sipgw_unit_tests \
	sipgw_sip_tests sipgw_call_tests
# The tests of the threaded parts, run built with ThreadSanitizer by `make tsan`, in a build
# directory of their own: the CAPI receive thread with its hand-over to the main thread, the
# names library's sending threads, the simulated exchange's thread and the gateway.
TSAN_BUILD_DIR ?= build-tsan
TSAN_TESTS ?= server_capi_tests server_qt_loop_tests names_tests sim_capi_tests sipgw_unit_tests \
	sipgw_sip_tests sipgw_call_tests
# ThreadSanitizer runs a signal's handler only when the thread leaves its blocking call, and
# isdnsim's wait for SIGTERM is a read(2) the kernel restarts, so the tests that end the
# isdnsim program by signal would wait for ever; its exchange thread runs in the other tests.
TSAN_SKIPPED ?= ^IsdnsimProgramTest\.
# A race in any process of a test (also tv_serv, tvsipgw or isdnsim started by it) ends that
# process at once, so the test fails.
TSAN_OPTIONS ?= halt_on_error=1 second_deadlock_stack=1
export TSAN_OPTIONS
# The fuzz targets (fuzz/), built with clang in a build directory of their own and run for
# FUZZ_SECONDS each by `make fuzz`.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
empty :=
space := $(empty) $(empty)

.PHONY: all setup build test demo bench package format format-check sanitize tsan fuzz clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS) --timeout 300

# The Debian package of the whole system, in $(BUILD_DIR)/ (telvanta_VERSION_ARCH.deb).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

demo: build
	scripts/demo.sh $(BUILD_DIR) $(ARGS)

bench: build
	@for program in $$(find $(BUILD_DIR)/bench -type f -name '*_bench' -perm -u+x | sort); do \
		echo "== $$program"; $$program || exit 1; done

format:
	cmake --build $(BUILD_DIR) --target format

# Fails when a source file is not formatted as .clang-format says.
format-check: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) --target format-check

sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVANTA_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD_DIR) -j$(JOBS) --target $(SANITIZED_TESTS)
	ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j$(JOBS) --timeout 300 \
		--no-tests=error -L '^($(subst $(space),|,$(strip $(SANITIZED_TESTS))))$$'

tsan: setup
	cmake -S . -B $(TSAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVANTA_TSAN=ON
	cmake --build $(TSAN_BUILD_DIR) -j$(JOBS) --target $(TSAN_TESTS)
	ctest --test-dir $(TSAN_BUILD_DIR) --output-on-failure -j$(JOBS) --timeout 300 \
		--no-tests=error -L '^($(subst $(space),|,$(strip $(TSAN_TESTS))))$$' -E '$(TSAN_SKIPPED)'

fuzz: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTELVANTA_FUZZ=ON
	cmake --build $(FUZZ_BUILD_DIR) -j$(JOBS) --target fuzz
	scripts/run_fuzz.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(TSAN_BUILD_DIR) $(FUZZ_BUILD_DIR)
