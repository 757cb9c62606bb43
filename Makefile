# make run  : install what is missing, build, start Vantrel against the demo data
# make test : install what is missing, build, run every test
BUILD_DIR ?= out/build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-backend test-renderer test-e2e clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./scripts/run-demo.sh $(BUILD_DIR)

test: build
	./scripts/run-tests.sh $(BUILD_DIR)

clean:
	rm -rf out dist
