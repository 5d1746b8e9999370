# The two commands of the README: `make demo` and `make test`; `make package` builds the
# Debian package.
BUILD_DIR ?= build
JOBS ?= 2
ARGS ?=

# The engine's unit tests, run once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer by `make sanitize`, in a build directory of their own.
SANITIZE_BUILD_DIR ?= build-sanitize
SANITIZED_TESTS ?= settings_tests platform_tests names_tests pcmconv_tests tvpcm32_exports_tests \
	tvpcm_cli_tests server_tests server_capi_tests korvex_tests menus_tests message_files_tests \
	logview_core_tests config_tests
# The fuzz targets (fuzz/), built with clang in a build directory of their own and run for
# FUZZ_SECONDS each by `make fuzz`.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
empty :=
space := $(empty) $(empty)

.PHONY: all setup build test demo bench package format format-check sanitize fuzz clean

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

fuzz: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTELVANTA_FUZZ=ON
	cmake --build $(FUZZ_BUILD_DIR) -j$(JOBS) --target fuzz
	scripts/run_fuzz.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR)
