# The exports of the store's and the checks' switches and counters.
qmx_module(search_exports SOURCES search_exports.cpp
  DEPS goal_checks state_store machine_setup machine_state linsolve sarnol_util)
