# The structural goals over a generated model and the annotation of a generated class file.
qmx_bench(goals_bench SOURCES goals_bench.cpp
  DEPS qmx_goals_annotation qmx_goals_structural host_model win_module)
if(TARGET goals_bench)
  target_compile_definitions(goals_bench PRIVATE PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(goals_bench Probatron)
endif()
