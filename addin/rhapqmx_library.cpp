// The add-in library. Its entry points are defined in the subsystems' static libraries; this unit
// keeps the module's exports in the library (an archive member nobody refers to is not linked).
#include "APIMain.h"
#include "QMXUserPlugin.h"

namespace qmx {
[[maybe_unused]] static const char kLibraryName[] = "RhapQMX";
[[gnu::used]] static void* const kExports[] = {
    reinterpret_cast<void*>(&DllGetClassObject),
    reinterpret_cast<void*>(&DllCanUnloadNow),
    reinterpret_cast<void*>(&DllRegisterServer),
    reinterpret_cast<void*>(&DllUnregisterServer),
    reinterpret_cast<void*>(&QMXAPIApplyQMXOnRhapConfByName),
    reinterpret_cast<void*>(&QMXAPIApplyQMXOnRhapConfByNameNoninteractive),
    reinterpret_cast<void*>(&QMXAPIExportTracesToVNP_ForComponent),
    reinterpret_cast<void*>(&QMXAPIExportTracesToVNP_ForConfiguration),
    reinterpret_cast<void*>(&QMXAPIExportTracesToSD_ForConfiguration),
    reinterpret_cast<void*>(&QMXAPIExportTracesToXML_ForConfiguration),
    reinterpret_cast<void*>(&QMXAPIGenerateTracesForConfiguration),
    reinterpret_cast<void*>(&QMXAPIGetComponentByName),
    reinterpret_cast<void*>(&QMXAPIGetConfigurationByName),
    reinterpret_cast<void*>(&QMXAPIGetOrCreateComponentConfigForRhapConfByName),
    reinterpret_cast<void*>(&QMXAPISetRemapSD),
    reinterpret_cast<void*>(&QMXAPISetStimuliSD),
    reinterpret_cast<void*>(&QMXAPISetTestContextvsEnvSD),
    reinterpret_cast<void*>(&QMXAPISetUseOrigOXF),
    reinterpret_cast<void*>(&QMXAPISynchComponentWithCode),
    reinterpret_cast<void*>(&QMXAPITestCaseGenReportForConfiguration),
};
}  // namespace qmx
