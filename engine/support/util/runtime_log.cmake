# The run-time error log runtimeerrs.QMX and the check-site hook.
qmx_module(runtime_log SOURCES runtime_log.cpp DEPS sarnol_util)
qmx_test(runtime_log_test SOURCES tests/runtime_log_test.cpp DEPS runtime_log)
