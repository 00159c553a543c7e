// The add-in library. Its entry points are defined in the subsystems' modules; this unit only
// anchors the library.
namespace qmx {
[[maybe_unused]] static const char kLibraryName[] = "RhapQMX";
}
