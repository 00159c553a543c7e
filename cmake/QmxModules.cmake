# Helpers for the project's build files.
#
# qmx_module(<name> SOURCES <files...> [DEPS <targets...>])
#   One module of a subsystem: a static library named <name>. Its folder is on the include path
#   of everything that links it. A module depends only on modules below it (of its own folder or of
#   a lower one), never on one that depends on it. The module is also recorded under the subsystem's
#   library named by the variable QMX_SUBSYSTEM (set by the subsystem folder), see
#   qmx_subsystem_library.
#
# qmx_test(<name> SOURCES <files...> [DEPS <targets...>] [DATA <folder>] [ISOLATED])
#   A GoogleTest program, registered with CTest suite by suite (CTest names "<name>.<suite>"; each
#   suite runs in one process) and run through cmake/run-gtest, so that a test whose process ends
#   before GoogleTest finished fails. ISOLATED registers it test by test instead ("<name>.<suite>.
#   <test>", one process each), for a program whose tests need a fresh process. The macro QMX_TEST_DATA holds the
#   absolute path of the test's folder "data" beside its first source file, or of DATA when given.
#   The folder that declares the test is on its include path (a module's tests see its headers).
#
# qmx_test_sources(<test> <files...>)
#   Test sources of the current folder that belong to a test program declared in another folder.
#
# qmx_bench(<name> SOURCES <files...> [DEPS <targets...>])
#   A Google Benchmark program.

function(qmx_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  if(QMX_SUBSYSTEM)
    set_property(GLOBAL APPEND PROPERTY QMX_MODULES_${QMX_SUBSYSTEM} ${name})
  endif()
endfunction()

# Builds the static library of a subsystem from every module recorded under it.
function(qmx_subsystem_library name)
  get_property(mods GLOBAL PROPERTY QMX_MODULES_${name})
  set(objs "")
  foreach(m IN LISTS mods)
    list(APPEND objs $<TARGET_OBJECTS:${m}>)
  endforeach()
  if(NOT mods)
    # A subsystem without modules yet: nothing to archive.
    add_library(${name} INTERFACE)
    return()
  endif()
  add_library(${name} STATIC ${objs})
  target_link_libraries(${name} PUBLIC ${mods})
endfunction()

function(qmx_test name)
  if(NOT QMX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "ISOLATED" "DATA" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_DATA)
    set(data ${T_DATA})
  else()
    list(GET T_SOURCES 0 first)
    get_filename_component(dir ${first} DIRECTORY)
    if(NOT IS_ABSOLUTE "${dir}")
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endif()
    set(data ${dir}/data)
  endif()
  target_compile_definitions(${name} PRIVATE QMX_TEST_DATA="${data}")
  # A test program's own sources are mostly GoogleTest macros: compiling them without
  # optimisation and with line tables only takes about half the time, while the libraries
  # under test keep the preset's flags.
  target_compile_options(${name} PRIVATE -O0 -g1)
  # In a sanitizer build that also links the fuzzers, the test programs' own sources need no
  # coverage hooks (the libraries they test keep theirs).
  if(QMX_SANITIZE_FUZZ)
    target_compile_options(${name} PRIVATE ${QMX_NO_COVERAGE})
  endif()
  set_target_properties(${name} PROPERTIES QMX_TEST_PROGRAM ON)
  if(QMX_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${QMX_TEST_LAUNCHER}")
  endif()
  # CTest starts the program once per test. Linked position-dependent, it starts without the
  # loader relocating its data: under the sanitizers (whose metadata for every global and
  # string literal holds addresses) that relocation is about 40% of a start-up.
  target_link_options(${name} PRIVATE -no-pie)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Every run goes through cmake/run-gtest, which fails a test whose process ended before
  # GoogleTest finished (GoogleTest's premature-exit file is left behind).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/run-gtest)
  if(T_ISOLATED)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    return()
  endif()
  # The suites are listed once the program is linked; until then its CTest file is missing and
  # CTest reports the program as not built.
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}>
            -D LAUNCHER=${PROJECT_SOURCE_DIR}/cmake/run-gtest -D PREFIX=${name}.
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=900 -D OUTPUT=${ctest_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/gtest-suites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

function(qmx_test_sources name)
  if(TARGET ${name})
    target_sources(${name} PRIVATE ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

function(qmx_bench name)
  if(NOT QMX_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Includes every build fragment (*.cmake) of the current folder in name order. Each module of a
# subsystem has its own fragment, so that modules are added without touching a shared list.
macro(qmx_include_fragments)
  file(GLOB _frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _frags)
  foreach(_f IN LISTS _frags)
    include(${_f})
  endforeach()
endmacro()
