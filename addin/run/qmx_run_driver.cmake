find_package(Threads REQUIRED)
# The generation driver and the progress window (the parts the add-in's entry uses).
qmx_module(qmx_run_driver
  SOURCES CPPInterface.cpp QMXSearchDlg.cpp
  DEPS qmx_base win_file win_base Threads::Threads)
