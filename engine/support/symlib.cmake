# symlib: symbol tables, their name index, text and binary files, extracts and copies.
qmx_module(symlib SOURCES
  symlib.cpp
  symlib_index.cpp
  symlib_build.cpp
  symlib_extract.cpp
  symlib_ascii.cpp
  symlib_binary.cpp)
qmx_test(symlib_test SOURCES
  tests/symlib_test.cpp
  DEPS symlib)
qmx_test(symlib_build_test SOURCES
  tests/symlib_build_test.cpp
  DEPS symlib)
qmx_test(symlib_extract_test SOURCES
  tests/symlib_extract_test.cpp
  DEPS symlib)
qmx_test(symlib_ascii_test SOURCES
  tests/symlib_ascii_test.cpp
  DEPS symlib)
qmx_test(symlib_binary_test SOURCES
  tests/symlib_binary_test.cpp
  DEPS symlib)
# Initial expressions through the expression parser, when the expression library is part of the build.
if(TARGET smi_expr)
  qmx_test(symlib_smi_test SOURCES
    tests/symlib_smi_test.cpp
    DEPS symlib smi_expr)
endif()
