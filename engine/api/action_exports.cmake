# The action exports of the preparation, the searches, the trace work and environment generation.
qmx_module(action_exports
  SOURCES search_actions.cpp trace_actions.cpp env_actions.cpp
  DEPS search sarnol_util)
