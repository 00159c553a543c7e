# The external tools as the add-in starts them: the compiler's include folders of a code-generation
# configuration and the XSLT processor.
qmx_module(qmx_external_tools
  SOURCES CPPExtern.cpp
  DEPS rhapsody_interfaces qmx_base_app qmx_base_util win_base win_file win_process)
