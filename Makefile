# Front door of the build. `make run` installs the build tools the machine lacks, builds the
# solver and runs the default example case; `make test` installs what the test suite needs too,
# builds everything and runs the tests. Both configure on first use; tools/install-deps does the
# installing (.ci/run calls it too).
JOBS      ?= $(shell nproc)
BUILD     ?= build/release
SANBUILD  ?= build/sanitize
RUNDIR    ?= build/run
CASE      ?= buoyant_cavity
# NOBUILD=1: `make run` runs the case with the solver BUILD already holds, installing and
# building nothing (the test of `make run` does this).
NOBUILD   ?=
# make fuzz builds the fuzz targets (clang, libFuzzer) in FUZZBUILD; make fuzz-run runs each for
# FUZZTIME seconds, or only the targets named in FUZZ.
FUZZBUILD ?= build/fuzz
FUZZTIME  ?= 60
FUZZ      ?=

# Configures build tree $(1) of build type $(2) unless it is configured; a tree configured
# before GoogleTest was there is configured again, so that its tests are built.
configure = test -f $(1)/build.ninja || cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=$(2)
configure_tests = test -f $(1)/tests/CTestTestfile.cmake || cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=$(2)

.PHONY: all build check-case run test check-sanitize bench fuzz fuzz-run clean

all: build

build:
	@tools/install-deps build
	@$(call configure,$(BUILD),Release)
	cmake --build $(BUILD) -j $(JOBS)

# The case is copied out of the source tree so that its output files land in build/run/<case>;
# the solver finds the installation's settings files beside it (build/release/share/braxo).
check-case:
	@test -f examples/$(CASE)/brxdat || { echo "No example case named '$(CASE)' (examples/$(CASE)/brxdat is missing)."; exit 1; }

run: check-case
ifeq ($(NOBUILD),)
	@tools/install-deps build
	@$(call configure,$(BUILD),Release)
	cmake --build $(BUILD) -j $(JOBS) --target braxo
endif
	@tools/run-case $(CASE) $(abspath $(BUILD)) $(abspath $(RUNDIR))

test:
	@tools/install-deps test
	@$(call configure_tests,$(BUILD),Release)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

check-sanitize:
	@tools/install-deps test
	@$(call configure_tests,$(SANBUILD),Sanitize -DBRAXO_BENCH=OFF)
	cmake --build $(SANBUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANBUILD) -j $(JOBS) --output-on-failure

fuzz:
	@tools/install-deps fuzz
	@test -f $(FUZZBUILD)/build.ninja || cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
	  -DCMAKE_CXX_COMPILER=clang++ -DBRAXO_TESTS=OFF -DBRAXO_BENCH=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets

fuzz-run: fuzz
	@tools/run-fuzz $(FUZZBUILD) $(FUZZTIME) $(FUZZ)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
