find_package(LibXml2 REQUIRED)
qmx_module(host_model
  SOURCES host_hooks.cpp host_metaclass.cpp host_element.cpp host_element_model.cpp
          host_element_build.cpp host_element_chart.cpp host_element_collab.cpp host_application.cpp
          host_model_file.cpp host_pool.cpp
  DEPS rhapsody_interfaces win_base LibXml2::LibXml2)
qmx_test(host_model_test
  SOURCES tests/host_model_test.cpp tests/host_file_test.cpp tests/host_collab_test.cpp
  DEPS host_model)
qmx_test_sources(host_model_test tests/host_architecture_test.cpp tests/host_codegen_test.cpp)
