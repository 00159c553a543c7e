# The patch for interface objects over a large program text, beside a plain copy.
qmx_bench(env_program_patch_bench SOURCES env_program_patch_bench.cpp DEPS env_program_patch)
