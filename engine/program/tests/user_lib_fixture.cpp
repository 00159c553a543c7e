// A user library for the tests: plain exports, and optionally a name mapper.
extern "C" {

int add(int a, int b) { return a + b; }
void tick() {}
int three(int a, int b, int c) { return a + b + c; }
#ifdef WITH_NAME_MAPPER
int twice(int a) { return 3 * a; }  // hidden by the mapper
#else
int twice(int a) { return 2 * a; }
#endif

#ifdef WITH_NAME_MAPPER
int add_mapped(int a, int b) { return a + b + 1000; }

// Maps "add" to "add_mapped", "twice" to an export that does not exist and "n_..." to "tick".
const char* get_dll_function_name(const char* name) {
    const char* n = name;
    if (n[0] == 'a' && n[1] == 'd' && n[2] == 'd' && n[3] == 0) return "add_mapped";
    if (n[0] == 't' && n[1] == 'w') return "missing";
    if (n[0] == 'n' && n[1] == '_') return "tick";  // any number of distinct names for one export
    return nullptr;
}
#endif
}
