# The two commands a user types: `make run` and `make test`. Each installs what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_SECONDS ?= 60

.PHONY: run test build-release build-test deps-run deps-test clean

run: build-release
	cd $(RELEASE_DIR)/run && ./icosphere

test: build-test
	scripts/run-tests.sh $(TEST_DIR)

deps-run:
	scripts/install-deps.sh run

deps-test:
	scripts/install-deps.sh test

build-release: deps-run
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DICOSPHERE_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps-test
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DICOSPHERE_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

clean:
	rm -rf build
