# Front door for the usual tasks; CMake presets do the work.
.PHONY: demo test fuzz bench-memory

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
