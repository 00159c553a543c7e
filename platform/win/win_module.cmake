# Loading modules and binding their functions by name.
qmx_module(win_module SOURCES win_module.cpp)
target_link_libraries(win_module PUBLIC ${CMAKE_DL_LIBS})

if(QMX_BUILD_TESTS)
  # A small module of its own, loaded and unloaded by the test.
  add_library(win_test_module SHARED tests/win_test_module.cpp)
  qmx_test(win_module_test SOURCES tests/win_module_test.cpp DEPS win_module)
  target_compile_definitions(win_module_test PRIVATE TEST_MODULE="$<TARGET_FILE:win_test_module>")
  add_dependencies(win_module_test win_test_module)
endif()
