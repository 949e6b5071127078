# The set-up commands: `make run` (the demo), `make check` (the everyday tests), `make test`
# (every test, as CI runs it) and `make package` (the Debian package). Each installs what
# it needs and is missing from Debian's archive first, and no more.

# Building the program and its package.
# The seal is Nettle's SHA-256, linked in from its static library.
BUILD_PACKAGES := cmake ninja-build g++ musl-tools musl-dev pkg-config nettle-dev
# The unit and end-to-end tests and the benchmarks.
# ntfs-3g and attr make and mount the NTFS volume whose short names the end-to-end tests
# read; trash-cli shows that the desktop's Trash tools see what the Delete Sentry moves;
# the file systems' own tools make the images the identity tests loop-mount.
TEST_PACKAGES := libgtest-dev libbenchmark-dev pkg-config python3 python3-pytest \
                 python3-pexpect python3-pyte python3-fusepy dash dwz \
                 ntfs-3g attr trash-cli e2fsprogs xfsprogs btrfs-progs
# The fuzz targets: clang with its fuzzer and sanitizer runtimes, whichever is Debian's.
FUZZ_PACKAGES := clang libclang-rt-dev
# The Windows build and its tests under wine (wine64 without its recommends: no desktop);
# the build machine's compiler and Nettle build the tool that seals kv-zapr.exe.
WINDOWS_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64-posix wine64 g++ pkg-config nettle-dev \
                    python3 python3-pytest python3-pexpect python3-pyte
# The benchmarks (bench/run): the contenders and the tracer it measures with, and the
# matcher's microbenchmark library.
BENCH_PACKAGES := hyperfine fd-find strace python3 libbenchmark-dev
# Checking the package.
PACKAGE_PACKAGES := dpkg-dev lintian devscripts binutils python3 python3-pytest

JOBS := $(shell nproc 2>/dev/null || echo 2)
DEMO := build/demo

.PHONY: run check test test-debug test-asan test-fuzz test-package test-windows package \
        package-windows build \
        bench clean deps-build deps-test deps-fuzz deps-package deps-bench

# Installs the missing packages of the list $(1) when root, else says how.
define install_missing
	@missing=$$(for p in $(1); do \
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
endef

deps-build:
	$(call install_missing,$(BUILD_PACKAGES))
deps-test: deps-build
	$(call install_missing,$(TEST_PACKAGES))
deps-fuzz: deps-build
	$(call install_missing,$(FUZZ_PACKAGES))
deps-package: deps-build
	$(call install_missing,$(PACKAGE_PACKAGES))
deps-bench: deps-build
	$(call install_missing,$(BENCH_PACKAGES))

# The release build: hardened, warnings are errors.
build: deps-build
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The demo tree is both A: and C:, so nothing outside it can be reached.
run: build
	@tools/demo-tree $(DEMO)
	@echo "Drives A: and C: are $(DEMO). Answer Y, N or Q at each prompt."
	DOSDRIVES="A=$(CURDIR)/$(DEMO);C=$(CURDIR)/$(DEMO)" build/release/bin/kv-zapr 'A:\*.BAK'

# The everyday tests: the debug build's unit and end-to-end tests, without the long
# stress runs (ctest label "stress"), the sanitizer build and the fuzz runs.
check: deps-test
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS) -LE stress

# Every test: the suite in the debug build (warnings are errors), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz target, and
# the Debian package built and checked.
test: test-debug test-asan test-fuzz test-package test-windows

test-debug: deps-test
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

test-asan: deps-test
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-fuzz: deps-fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	ctest --test-dir build/fuzz -j $(JOBS) --output-on-failure

# The .deb from the release build, by CPack, and the zip for Windows.
package: build deps-package
	rm -f build/release/kv-zapr_*.deb
	cd build/release && cpack -G DEB
	$(MAKE) package-windows

# lintian, hardening, stripping, and the unpacked kv-zapr at work on a small tree.
test-package: package
	KV_DEB="$$(ls $(CURDIR)/build/release/kv-zapr_*.deb)" KV_RELEASE_BIN="$(CURDIR)/build/release/bin" \
	  KV_WIN64_ZIP="$$(ls $(CURDIR)/build/windows-release/kv-zapr-*-win64.zip 2>/dev/null)" \
	  /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/package

# Installs the Windows build's packages when they are missing and this is root; where
# they cannot be had, says why and ends the recipe's shell with status 0 (a skip).
define windows_packages_or_skip
missing=$$(for p in $(WINDOWS_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" != 0 ]; then \
	    echo "Skipping the Windows build: not root, so cannot install: $$missing"; exit 0; \
	  fi; \
	  echo "Installing: $$missing"; \
	  if ! { apt-get update -q && DEBIAN_FRONTEND=noninteractive \
	         apt-get install -y -q --no-install-recommends $$missing; }; then \
	    echo "Skipping the Windows build: apt-get could not install: $$missing"; exit 0; \
	  fi; \
	fi
endef

# The Windows programs and their tests under wine64, in a wine prefix of the build tree
# kept warm for the run (tools/wine-session). Where the cross compiler or wine is missing
# and cannot be installed, the tests are skipped and the reason said.
test-windows:
	@$(windows_packages_or_skip); \
	set -e; \
	cmake --preset windows >/dev/null; \
	cmake --build --preset windows -j $(JOBS); \
	tools/wine-session $(CURDIR)/build/windows/wine-prefix ctest --preset windows -j $(JOBS)

# The zip for Windows, from the hardened Windows build (windows-release): both programs,
# README, LICENSE and SHA256SUMS. Skipped, with the reason, where the cross compiler
# cannot be installed.
package-windows:
	@$(windows_packages_or_skip); \
	set -e; \
	rm -f build/windows-release/kv-zapr-*-win64.zip; \
	cmake --preset windows-release >/dev/null; \
	cmake --build --preset windows-release -j $(JOBS) --target kv_win64_zip

# kv-zapr against find and fd on the release build (see bench/README.md); BENCH_ARGS are
# bench/run's own (--quick, --rows 1,3).
bench: deps-bench build
	/usr/bin/python3 bench/run $(BENCH_ARGS)

clean:
	rm -rf build
