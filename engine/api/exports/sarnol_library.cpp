// The shared engine library. Its exported functions (extern "C", default visibility) are defined
// in the modules of engine/api; this unit only anchors the library.
namespace sarnol {
[[maybe_unused]] static const char kLibraryName[] = "Sarnol";
}
