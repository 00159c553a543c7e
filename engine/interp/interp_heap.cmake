# Heap allocation and the layout of heap values (headers, images, array descriptors), and the
# tests of the handlers of calls, jumps, field access, arithmetic and objects.
qmx_module(heap SOURCES heap_alloc.cpp heap_values.cpp DEPS machine_state oovm_program)
# The handler files of interp_exec allocate on the heap.
target_link_libraries(interp_exec PUBLIC heap)
qmx_test(heap_test SOURCES tests/heap_test.cpp DEPS heap)
qmx_test(oovm_arith_test SOURCES tests/oovm_arith_test.cpp DEPS machine_state)
qmx_test(handlers_concrete_test SOURCES tests/handlers_concrete_test.cpp DEPS interp_exec heap)
if(TARGET handlers_concrete_test)
  add_library(interp_extern_lib SHARED tests/extern_lib_fixture.cpp)
  set_target_properties(interp_extern_lib PROPERTIES CXX_VISIBILITY_PRESET default)
  add_dependencies(handlers_concrete_test interp_extern_lib)
  target_compile_definitions(handlers_concrete_test PRIVATE EXTERN_LIB="$<TARGET_FILE:interp_extern_lib>")
endif()
qmx_test(handlers_program_test SOURCES tests/handlers_program_test.cpp DEPS interp_exec heap machine_setup)
if(TARGET handlers_program_test)
  target_compile_definitions(handlers_program_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
