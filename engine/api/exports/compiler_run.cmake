# generateCode: the compiler's options file and the compiler run.
qmx_module(compiler_run SOURCES compiler_run.cpp DEPS sarnol_util win_base win_process)
