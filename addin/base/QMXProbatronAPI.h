// The test-execution product's exported functions, bound by name at every call.
//
// The product's library is loaded by the host, never by the add-in. A ProbatronBinding takes the
// module from the application object (which checks that the product is initialised) when it is
// made; each Bind looks the function up by name. Nothing is cached between operations, so a
// product loaded or initialised later is found, and one that went away is not called. A missing
// export binds to null: callers then act as for a missing module and never call through it.
#pragma once

#include "QMXApp.h"
#include "win_module.h"

#include <string>

namespace VNPADT {
class VNPRhapModelElement;
class VNPRhapProject;
class VNPTestCase;
class VNPTestContext;
class VNPTestPackage;
}  // namespace VNPADT

namespace probatron {

// One descriptor per function: its export name and its type.
struct GetVNPTestContextByPathname {
    static constexpr const char* kName = "VNPAPI_GetVNPTestContextByPathname";
    using Type = VNPADT::VNPTestContext* (*)(const char* path);
};
struct GenPortRelayOps {
    static constexpr const char* kName = "VNPAPI_GenPortRelayOps";
    using Type = bool (*)(VNPADT::VNPTestContext* context);
};
struct CleanTestPackage {
    static constexpr const char* kName = "VNPAPI_CleanTestPackage";
    using Type = bool (*)(char* packagePath, bool flag);
};
struct GetActiveVNPRhapProjectWithoutDescendents {
    static constexpr const char* kName = "VNPAPI_GetActiveVNPRhapProjectWithoutDescendents";
    using Type = VNPADT::VNPRhapProject* (*)();
};
struct GetNameExists {
    static constexpr const char* kName = "VNPAPI_GetNameExists";
    using Type = bool (*)(VNPADT::VNPRhapProject* project, const char* name);
};
struct GetVNPTestPackageByPathname {
    static constexpr const char* kName = "VNPAPI_GetVNPTestPackageByPathname";
    using Type = VNPADT::VNPTestPackage* (*)(const char* path);
};
struct WriteTestCase {
    static constexpr const char* kName = "VNPAPI_WriteTestCase";
    using Type = void (*)(VNPADT::VNPTestCase* testCase);
};
struct VNPTestCaseSet_WriteDescription {
    static constexpr const char* kName = "VNPAPI_VNPTestCaseSet_WriteDescription";
    using Type = void (*)(VNPADT::VNPTestCase* testCase);
};
struct CreateTestCase_forSD {
    static constexpr const char* kName = "VNPAPI_CreateTestCase_forSD";
    using Type = VNPADT::VNPRhapModelElement* (*)(std::string diagramName,
                                                  std::string testContextName, bool first,
                                                  bool second);
};

class ProbatronBinding {
public:
    // Takes the module (null when the product is not available; the application object may have
    // reported 25641 or 25682 already).
    ProbatronBinding() : module_(GetQMXApp()->GetProbatronModule()) {}
    ProbatronBinding(const ProbatronBinding&) = delete;
    ProbatronBinding& operator=(const ProbatronBinding&) = delete;

    bool HasModule() const { return module_ != nullptr; }

    // The function of that descriptor, or null when the module or the export is missing.
    template <class Function>
    typename Function::Type Bind() const {
        return reinterpret_cast<typename Function::Type>(
            qmxwin::module_function(module_, Function::kName));
    }

private:
    void* module_;
};

}  // namespace probatron
