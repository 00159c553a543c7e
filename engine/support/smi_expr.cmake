# smi_expr: symbolic expression trees, their text form, parser, evaluation and variable operations.
# The parser and scanner are generated into the build folder with the prefix smiexpr_yy, so that
# they cannot clash with the engine's other generated parsers.
find_package(BISON 3.0 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

set(_smi_expr_gen ${CMAKE_CURRENT_BINARY_DIR}/smi_expr_gen)
file(MAKE_DIRECTORY ${_smi_expr_gen})
set(_smi_expr_parser_sources "")
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/smi_expr_parser.y)
  bison_target(smi_expr_parser ${CMAKE_CURRENT_LIST_DIR}/smi_expr_parser.y
    ${_smi_expr_gen}/smi_expr_parser.tab.cpp
    DEFINES_FILE ${_smi_expr_gen}/smi_expr_parser.tab.hpp
    COMPILE_FLAGS "-Wall")
  flex_target(smi_expr_scanner ${CMAKE_CURRENT_LIST_DIR}/smi_expr_scanner.l
    ${_smi_expr_gen}/smi_expr_scanner.cpp)
  add_flex_bison_dependency(smi_expr_scanner smi_expr_parser)
  set(_smi_expr_parser_sources ${BISON_smi_expr_parser_OUTPUTS} ${FLEX_smi_expr_scanner_OUTPUTS})
endif()

file(GLOB smi_expr_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/smi_expr*.cpp)
qmx_module(smi_expr
  SOURCES ${smi_expr_sources} ${_smi_expr_parser_sources}
  DEPS symlib listlib)
target_include_directories(smi_expr PRIVATE ${_smi_expr_gen})
if(_smi_expr_parser_sources)
  # Generated code: keep the project's warnings for our own sources only.
  set_source_files_properties(${_smi_expr_parser_sources} PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare")
endif()

file(GLOB smi_expr_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/smi_expr_test*.cpp)
if(smi_expr_test_sources)
  qmx_test(smi_expr_test SOURCES ${smi_expr_test_sources} DEPS smi_expr)
endif()
