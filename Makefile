# Front door for the usual tasks; CMake presets do the work.
.PHONY: demo test bench bench-compare bench-memory bench-check fuzz windows test-windows test-i686 test-aarch64 package format check-format tidy

FUZZ_SECONDS ?= 60

demo:
	cmake --preset release
	cmake --build --preset release
	mkdir -p build/demo
	cd build/demo && ../release/chtconv ../../examples/cheats.pat
	@echo "--- examples/cheats.pat converted to build/demo/cheats.dat:"
	@cat build/demo/cheats.dat

test:
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Whole-process timings: an 8 KB input and a batch of 1,000 against /bin/true
# and unix2dos, a generated 100 MB input against cat and unix2dos and the
# 32-bit Linux program (needs hyperfine, dos2unix and g++-i686-linux-gnu),
# then the micro-benchmarks.
BENCH_BYTES ?= 100000000
bench:
	cmake --preset bench
	cmake --build --preset bench
	cmake --preset linux-i686
	cmake --build --preset linux-i686 --target chtconv
	CHTCONV_I686=build/linux-i686/chtconv \
	  python3 bench/bench.py build/bench/chtconv build/bench/run $(BENCH_BYTES)
	build/bench/chtconv_micro_bench --benchmark_min_time=0.2

# This tree's program against a build of another commit (BASE, by default
# the one before HEAD), side by side in one run, on an 8 KB and a 100 MB
# generated list, after checking that both write the same bytes (needs
# hyperfine).
BASE ?= HEAD~1
bench-compare:
	bench/compare.sh $(BASE) $(BENCH_BYTES)

# The 32-bit and 64-bit Windows console programs, cross-built with mingw-w64,
# each checked for its machine, console subsystem, system-only imports and
# version resource.
windows:
	cmake --preset windows-i686
	cmake --build --preset windows-i686
	tests/check_windows_program.sh build/windows-i686/chtconv.exe i686
	cmake --preset windows-x86_64
	cmake --build --preset windows-x86_64
	tests/check_windows_program.sh build/windows-x86_64/chtconv.exe x86_64

# The end-to-end tests (built for this machine) run the 64-bit program under
# wine64 and the 32-bit program under wine's 32-bit loader; where this
# machine runs no 32-bit programs, one line says what is missing.
test-windows: windows
	cmake --preset dev
	cmake --build --preset dev
	tests/with_wine.sh tests/windows_suites.sh

# The whole test suite on a static 32-bit Linux build (the code of the
# 32-bit Windows program) and on a static 64-bit ARM build, each run under
# qemu's user-mode emulator; the 32-bit one twice, the second time on an
# emulated Pentium III, which lacks the instruction sets of later processors
# (SSE2 and on): the build is for any i686 processor.
test-i686:
	cmake --preset linux-i686
	cmake --build --preset linux-i686
	ctest --preset linux-i686
	ctest --preset linux-i686-pentium3

test-aarch64:
	cmake --preset linux-aarch64
	cmake --build --preset linux-aarch64
	ctest --preset linux-aarch64

# chtconv-VERSION-Linux-x86_64.tar.gz, -Linux-aarch64.tar.gz, -win32.zip,
# -win64.zip, the Debian packages chtconv_VERSION-N_amd64.deb and _arm64.deb,
# and their SHA256SUMS, in build/packages. Every one holds the web page that
# make web builds, the same file in each. Every build of one commit gives
# the same bytes: the files are dated at the commit.
PAGE = $(CURDIR)/build/web/chtconv.html
package: export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct)
package: windows web
	rm -rf build/packages
	cmake --preset release -DCHTCONV_PAGE=$(PAGE)
	cmake --build --preset release --target packages
	cmake --preset linux-aarch64 -DCHTCONV_PAGE=$(PAGE)
	cmake --build --preset linux-aarch64 --target packages
	cmake --preset windows-i686 -DCHTCONV_PAGE=$(PAGE)
	cmake --build --preset windows-i686 --target packages
	cmake --preset windows-x86_64 -DCHTCONV_PAGE=$(PAGE)
	cmake --build --preset windows-x86_64 --target packages
	cd build/packages && sha256sum * >SHA256SUMS

# Every fuzz target for FUZZ_SECONDS each, under libFuzzer (needs clang).
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run.sh $(FUZZ_SECONDS)

# Peak resident memory of the Release program on large ordinary inputs.
bench-memory:
	cmake --preset release
	cmake --build --preset release
	bench/memory.sh build/release/chtconv

# chtconv --check on CHECK_LISTS generated small lists (10,000 by default),
# all in one run against one process a list (needs hyperfine).
CHECK_LISTS ?= 10000
bench-check:
	cmake --preset release
	cmake --build --preset release
	python3 bench/check_collection.py build/release/chtconv build/bench-check $(CHECK_LISTS)

# Formats every C++ file in place with clang-format (.clang-format).
format:
	git ls-files '*.cc' '*.h' | xargs clang-format -i

# Fails where a C++ file is not as clang-format would write it.
check-format:
	git ls-files '*.cc' '*.h' | xargs clang-format --dry-run -Werror

# clang-tidy (.clang-tidy) over src/, the Windows files too (needs clang-tidy
# and mingw-w64).
tidy:
	tools/clang_tidy.sh

# The converter as a web page in build/web (needs emscripten, nodejs and npm;
# fflate, esbuild, puppeteer-core and selenium-webdriver come from npm, as package-lock.json pins
# them; no browser is downloaded).
.PHONY: web test-web bench-web bench-encoding

node_modules/.package-lock.json: package.json package-lock.json
	PUPPETEER_SKIP_DOWNLOAD=1 npm ci
	touch $@

# build/web holds chtconv.html alone: the page in one file, which opens from
# disk. Files of earlier layouts are removed.
web: node_modules/.package-lock.json
	rm -rf build/web
	cmake --preset web
	cmake --build --preset web

# The page in Debian's chromium and in its firefox-esr, headless, and in its
# WebKitGTK under xvfb-run, against the Linux program, and the unit tests of
# the reading built into WebAssembly, in node (also needs chromium,
# firefox-esr, webkit2gtk-driver, xvfb, xauth, the locales en_US.UTF-8 and
# ja_JP.UTF-8, and googletest).
test-web: web
	cmake --preset release
	cmake --build --preset release
	cmake --build --preset web --target chtconv_web_unit_tests
	ctest --preset web

# The page's timings in headless chromium (CHTCONV_BROWSER=firefox: in
# firefox-esr), on chtconv.html opened from disk, beside the Linux program's
# on the same files.
bench-web: web
	cmake --preset release
	cmake --build --preset release
	cmake --build --preset web --target bench_web

# How often the page shows a list's names right, on lists it generates in
# each encoding of the page's, beside jschardet, chardet and uchardet (needs
# chromium and uchardet), and the page's guess before its statistics were
# learned (e20d53f); then on names that neither the statistics nor those
# lists hold: the tables of docs/encodings.md.
bench-encoding: node_modules/.package-lock.json
	node tests/web/encoding_measure.mjs --before=e20d53f
	node tests/web/encoding_heldout.mjs --before=e20d53f
