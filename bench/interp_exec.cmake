# Instructions per second of the run-to-next-choice loop.
qmx_bench(interp_exec_bench SOURCES interp_exec_bench.cpp DEPS interp_exec)
