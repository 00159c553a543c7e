# The export loadDll over the user-library table of the program model.
qmx_module(user_library_exports
  SOURCES user_library_exports.cpp
  DEPS oovm_program)
qmx_test(user_library_exports_test
  SOURCES tests/user_library_exports_test.cpp
  DEPS user_library_exports)
# The exports as the driver sees them: libSarnol.so opened by file name, functions found by name.
qmx_test(sarnol_exports_test
  SOURCES tests/sarnol_exports_test.cpp
  DEPS ${CMAKE_DL_LIBS})
if(QMX_BUILD_TESTS)
  add_library(api_userlib SHARED tests/user_lib_fixture.cpp)
  set_target_properties(api_userlib PROPERTIES CXX_VISIBILITY_PRESET default)
  add_dependencies(user_library_exports_test api_userlib)
  target_compile_definitions(user_library_exports_test PRIVATE USER_LIB="$<TARGET_FILE:api_userlib>")
  add_dependencies(sarnol_exports_test Sarnol api_userlib)
  target_compile_definitions(sarnol_exports_test PRIVATE SARNOL_LIB="$<TARGET_FILE:Sarnol>")
endif()
