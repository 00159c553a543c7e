# The export's reduction of trace handles by compare string.
qmx_bench(trace_reduction_bench SOURCES trace_reduction_bench.cpp DEPS qmx_project_objects)
