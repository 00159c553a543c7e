// The add-in library. Its entry points are defined in the subsystems' static libraries; this unit
// keeps the module's exports in the library (an archive member nobody refers to is not linked).
#include "QMXUserPlugin.h"

namespace qmx {
[[maybe_unused]] static const char kLibraryName[] = "RhapQMX";
[[gnu::used]] static void* const kExports[] = {
    reinterpret_cast<void*>(&DllGetClassObject),
    reinterpret_cast<void*>(&DllCanUnloadNow),
    reinterpret_cast<void*>(&DllRegisterServer),
    reinterpret_cast<void*>(&DllUnregisterServer),
};
}  // namespace qmx
