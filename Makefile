# The two set-up commands: `make run` (the demo) and `make test` (every test).
# Both install what is missing from Debian's archive first.

PACKAGES := cmake ninja-build g++ pkg-config libssl-dev libgtest-dev libbenchmark-dev \
            python3 python3-pytest python3-pexpect python3-pyte clang libclang-rt-14-dev
JOBS := $(shell nproc 2>/dev/null || echo 2)
DEMO := build/demo

.PHONY: run test deps build build-asan test-asan clean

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

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build
