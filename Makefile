# Front door for the usual tasks; CMake presets do the work.
.PHONY: demo test bench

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

# Whole-process timings against cat and unix2dos on a generated 100 MB input
# (needs hyperfine and dos2unix), then the micro-benchmarks.
BENCH_BYTES ?= 100000000
bench:
	cmake --preset bench
	cmake --build --preset bench
	python3 bench/bench.py build/bench/chtconv build/bench/run $(BENCH_BYTES)
	build/bench/chtconv_micro_bench --benchmark_min_time=0.2
