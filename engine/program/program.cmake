# The program model: records, instruction set, marker codes, the program text reader, lookups,
# type records and the class-map reports.
qmx_module(oovm_program
  SOURCES oovm_opcodes.cpp marker_codes.cpp oovm_records.cpp classmap_reports.cpp OOVMSourceInfo.cpp
    OOVMSourceInfo_declarations.cpp OOVMSourceInfo_instructions.cpp OOVMSourceInfo_reader.cpp
    OOVMSourceInfo_types.cpp OOVMSourceInfo_lookups.cpp oovm_callgraph.cpp OOVMSourceInfo_layout.cpp
    OOVMSourceInfo_views.cpp OOVMSourceInfo_link.cpp OOVMSourceInfo_resolve.cpp user_libraries.cpp
    OOVMSourceInfo_typetables.cpp OOVMSourceInfo_variables.cpp
    OOVMSourceInfo_typecasts.cpp
  DEPS sarnol_util runtime_log win_module machine_layout)
qmx_test(oovm_program_test
  SOURCES tests/records_test.cpp tests/instructions_test.cpp tests/reader_test.cpp tests/types_test.cpp
    tests/lookups_test.cpp tests/link_test.cpp tests/resolve_test.cpp
  DEPS oovm_program)
if(QMX_BUILD_TESTS)
  # Two small user libraries for the tests of external calls; the one with the name mapper sorts
  # first by file name.
  add_library(oovm_userlib_a SHARED tests/user_lib_fixture.cpp)
  target_compile_definitions(oovm_userlib_a PRIVATE WITH_NAME_MAPPER)
  add_library(oovm_userlib_b SHARED tests/user_lib_fixture.cpp)
  set_target_properties(oovm_userlib_a oovm_userlib_b PROPERTIES CXX_VISIBILITY_PRESET default)
  add_dependencies(oovm_program_test oovm_userlib_a oovm_userlib_b)
  target_compile_definitions(oovm_program_test PRIVATE USER_LIB_MAPPED="$<TARGET_FILE:oovm_userlib_a>"
    USER_LIB_PLAIN="$<TARGET_FILE:oovm_userlib_b>")
endif()
