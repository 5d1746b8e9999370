# The two commands of the README: `make demo` and `make test`.
BUILD_DIR ?= build
JOBS ?= 2
ARGS ?=

.PHONY: all setup build test demo bench format clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS) --timeout 300

demo: build
	scripts/demo.sh $(BUILD_DIR) $(ARGS)

bench: build
	@for program in $$(find $(BUILD_DIR)/bench -type f -name '*_bench' -perm -u+x | sort); do \
		echo "== $$program"; $$program || exit 1; done

format:
	cmake --build $(BUILD_DIR) --target format

clean:
	rm -rf $(BUILD_DIR)
