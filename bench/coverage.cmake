# The code-coverage goals: marking every goal of a large decision, reading a large condition list,
# the goal list text of many goals.
qmx_bench(coverage_bench SOURCES coverage_bench.cpp DEPS qmx_goals_coverage)
