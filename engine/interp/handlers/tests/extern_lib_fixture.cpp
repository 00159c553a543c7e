// A user library for the tests of external calls.
extern "C" {

int ext_seven() { return 7; }
char ext_next(char c) { return static_cast<char>(c + 1); }
char ext_big() { return static_cast<char>(200); }
float ext_scale(int a, float b) { return static_cast<float>(a) * b; }
void ext_note(int, int) {}
}
