# The import of a run's results into traces.xml: records converted per second.
qmx_bench(trace_import_bench SOURCES trace_import_bench.cpp DEPS qmx_trace_import qmx_component_core)
