// A user library for the tests of loadDll.
extern "C" int triple(int a) { return 3 * a; }
