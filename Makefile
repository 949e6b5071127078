# The two set-up commands: `make run` (the demo) and `make test` (every test).
# Both install what is missing from Debian's archive first.

PACKAGES := cmake ninja-build g++ pkg-config nettle-dev libgtest-dev libbenchmark-dev \
            python3 python3-pytest python3-pexpect python3-pyte clang libclang-rt-14-dev \
            musl-tools musl-dev dash
JOBS := $(shell nproc 2>/dev/null || echo 2)
DEMO := build/demo

.PHONY: run test test-debug test-asan test-fuzz deps build clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	  else \
	    echo "Missing packages. Run:  sudo apt-get install -y $$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	@tools/demo-tree $(DEMO)
	@echo "Drive A: is $(DEMO). Answer Y, N or Q at each prompt."
	DOSDRIVES="A=$(CURDIR)/$(DEMO)" build/release/bin/kv-zapr 'A:\*.BAK'

# Every test: the suite in the debug build (warnings are errors), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzz target.
test: test-debug test-asan test-fuzz

test-debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	ctest --test-dir build/fuzz -j $(JOBS) --output-on-failure

clean:
	rm -rf build
