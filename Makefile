# Front door of the build. `make run` builds the solver and runs the default example case;
# `make test` builds everything and runs the test suite. Both configure on first use.
JOBS      ?= $(shell nproc)
BUILD     := build/release
SANBUILD  := build/sanitize
RUNDIR    := build/run
CASE      ?= default

.PHONY: all build check-case run test check-sanitize bench clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The case is copied out of the source tree so that its output files land in build/run/<case>;
# the solver finds the installation's settings files beside it (build/release/share/braxo).
check-case:
	@test -f examples/$(CASE)/brxdat || { echo "No example case named '$(CASE)' (examples/$(CASE)/brxdat is missing)."; exit 1; }

run: check-case build
	rm -rf $(RUNDIR)/$(CASE) && mkdir -p $(RUNDIR) && cp -r examples/$(CASE) $(RUNDIR)/$(CASE)
	@cd $(RUNDIR)/$(CASE) && $(CURDIR)/$(BUILD)/bin/braxo; status=$$?; \
	  echo "The results of case $(CASE) are in $(CURDIR)/$(RUNDIR)/$(CASE) (result: the printed output)."; \
	  exit $$status

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

$(SANBUILD)/build.ninja:
	cmake -S . -B $(SANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DBRAXO_BENCH=OFF

check-sanitize: $(SANBUILD)/build.ninja
	cmake --build $(SANBUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANBUILD) -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
