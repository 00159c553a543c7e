# Automaton files, and the analyses over a loaded program: derived interface descriptions, the
# relevance of functions, class program marker files.
qmx_module(env_automata
  SOURCES env_automata.cpp
  DEPS sarnol_util)
qmx_module(env_analysis
  SOURCES env_program_analysis.cpp
  DEPS oovm_program sarnol_util win_base)
qmx_test(env_analysis_test
  SOURCES tests/env_automata_test.cpp tests/env_analysis_test.cpp
  DEPS env_automata env_analysis oovm_program)

# The environment as OOVM program text (Interface.ovs, Env.ovs).
qmx_module(env_ovs
  SOURCES env_ovs_writers.cpp
  DEPS env_interface env_program_patch env_cpp oovm_program sarnol_util)
qmx_test(env_ovs_test
  SOURCES tests/env_ovs_test.cpp
  DEPS env_ovs oovm_program)
