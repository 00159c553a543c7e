# CTest starts the tests it knows to be longest first, by the times it recorded in the build
# folder's earlier runs (Testing/Temporary/CTestCostData.txt). A new build folder has none: CTest
# would start the tests in the order they are declared, and a long one declared late would run on
# alone at the end. So a new build folder starts from the times measured for its kind of build
# (cmake/test-costs/<preset>.txt, in CTest's own format: test, runs, seconds; the default list
# serves the tsan preset too); CTest's own figures replace them from the first run on. A test
# missing from the list only starts later.
if(QMX_SANITIZE)
  set(_costs ${CMAKE_CURRENT_LIST_DIR}/test-costs/asan.txt)
else()
  set(_costs ${CMAKE_CURRENT_LIST_DIR}/test-costs/default.txt)
endif()
set(_cost_data ${PROJECT_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
if(EXISTS ${_costs} AND NOT EXISTS ${_cost_data})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/Testing/Temporary)
  file(COPY_FILE ${_costs} ${_cost_data})
endif()
