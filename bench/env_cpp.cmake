# Env.cpp for 2,000 and 20,000 interface entries, beside reading their interface file.
qmx_bench(env_cpp_bench SOURCES env_cpp_bench.cpp DEPS env_cpp)
