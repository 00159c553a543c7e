# The load of a large entity list into the source model, with and without its model.
qmx_bench(source_model_bench SOURCES source_model_bench.cpp DEPS qmx_source_model host_model)
if(TARGET source_model_bench)
  # The test double of the source model's owner.
  target_include_directories(source_model_bench PRIVATE ${PROJECT_SOURCE_DIR}/addin/rhapsody/tests)
endif()
