# make run  : install what is missing, build, start Vantrel against the demo data
# make test : install what is missing, build, run every test (SANITIZE=1: the
#             back-end tests also under AddressSanitizer and UBSan)
BUILD_DIR ?= out/build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
SANITIZE ?= 0

.PHONY: deps build run test test-backend test-renderer test-e2e clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./scripts/run-demo.sh $(BUILD_DIR)

test: build
	VANTREL_SANITIZE=$(SANITIZE) JOBS=$(JOBS) ./scripts/run-tests.sh $(BUILD_DIR)

clean:
	rm -rf out dist
