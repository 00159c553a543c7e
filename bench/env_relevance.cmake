# The relevance analysis over generated call graphs, beside linking the same programs.
qmx_bench(env_relevance_bench SOURCES env_relevance_bench.cpp DEPS env_analysis oovm_program)
