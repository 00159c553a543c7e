# The structural goals of a run: states, connectors and transitions of statecharts and
# activities, flowchart nodes and transitions of operations, events; the product's annotation
# queries; the marked goals after the annotation.
qmx_module(qmx_goals_structural
  SOURCES CPPGoals.cpp CPPGoals_charts.cpp CPPGoals_product.cpp CPPGoals_marked.cpp
  DEPS qmx_project_objects qmx_rhapsody_facade qmx_source_model qmx_base_app qmx_base_log
       qmx_base_util win_module)
