# Status files: exit.txt and rand.txt (their tests run in sarnol_status_test of exports/).
qmx_module(status_files SOURCES status_files.cpp DEPS sarnol_util)
