# The program model: records, instruction set, marker codes, the program text reader, lookups,
# type records and the class-map reports.
qmx_module(oovm_program
  SOURCES oovm_opcodes.cpp marker_codes.cpp oovm_records.cpp classmap_reports.cpp OOVMSourceInfo.cpp
    OOVMSourceInfo_declarations.cpp OOVMSourceInfo_instructions.cpp OOVMSourceInfo_reader.cpp
    OOVMSourceInfo_types.cpp OOVMSourceInfo_lookups.cpp oovm_callgraph.cpp OOVMSourceInfo_layout.cpp
    OOVMSourceInfo_views.cpp OOVMSourceInfo_link.cpp
  DEPS sarnol_util)
qmx_test(oovm_program_test
  SOURCES tests/records_test.cpp tests/instructions_test.cpp tests/reader_test.cpp tests/types_test.cpp
    tests/lookups_test.cpp tests/link_test.cpp
  DEPS oovm_program)
