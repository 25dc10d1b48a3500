# The two commands: `make run` and `make test`. Both install what is missing,
# configure into build/ and build first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
WERROR ?= $(if $(CI),ON,OFF)
# `make install` puts the program, its menu entry and its icon under PREFIX;
# DESTDIR, when given, is a staging folder in front of it (for packaging).
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test bench bench-1m format install clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DXIUHE_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./$(BUILD_DIR)/xiuhe-birthcert

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@cmake --build $(BUILD_DIR) --target bench

# The same benchmarks on registers of a million records (not part of `make test`).
bench-1m: build
	@XIUHE_BENCH_RECORDS=1000000 cmake --build $(BUILD_DIR) --target bench

install: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target xiuhe-birthcert xiuhe_icons
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

format: deps
	@scripts/format.sh

clean:
	rm -rf $(BUILD_DIR)
