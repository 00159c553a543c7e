// A module for the module tests: one export to bind by name.
extern "C" __attribute__((visibility("default"))) int win_test_module_answer() { return 42; }
