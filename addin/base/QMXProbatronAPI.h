// The test-execution product's exported functions, bound by name at every call.
//
// The product's library is loaded by the host, never by the add-in. A ProbatronBinding takes the
// module from the application object (which checks that the product is initialised) when it is
// made; each Bind looks the function up by name. Every function of the product that the add-in
// calls is reached through this class: it is the one place where an export becomes a typed
// function. Nothing is cached between operations, so a
// product loaded or initialised later is found, and one that went away is not called. A missing
// export binds to null: callers then act as for a missing module and never call through it.
#pragma once

#include "QMXApp.h"
#include "win_module.h"

#include <set>
#include <string>
#include <type_traits>

namespace VNPADT {
class VNPRhapModelElement;
class VNPRhapProject;
class VNPTestCase;
class VNPTestContext;
class VNPTestPackage;
}  // namespace VNPADT

namespace probatron {

// One descriptor per function: its export name and its type.
struct IsVNPInitialized {
    static constexpr const char* kName = "VNPAPI_IsVNPInitialized";
    using Type = bool (*)();
};
struct GetCodeDependentElements {
    static constexpr const char* kName = "VNPAPI_GetCodeDependentElements";
    using Type = void (*)(std::string guid, std::set<std::string>*& set);
};
struct IsCodeAnnotatedStatechartElement {
    static constexpr const char* kName = "VNPAPI_IsCodeAnnotatedStatechartElement";
    using Type = bool (*)(std::string guid, bool* ownMarker);
};
struct StartRequirementCoverageComputation {
    static constexpr const char* kName = "VNPAPI_StartRequirementCoverageComputation";
    using Type = bool (*)(std::string& configurationGuid, std::string& covered, std::string& diagramGuid,
                          std::string& sameGuid, std::string& label);
};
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
    // Binds in a module the caller already holds (the application object checking the one it found).
    explicit ProbatronBinding(void* module) : module_(module) {}
    ProbatronBinding(const ProbatronBinding&) = delete;
    ProbatronBinding& operator=(const ProbatronBinding&) = delete;

    bool HasModule() const { return module_ != nullptr; }

    // The function of that descriptor, or null when the module or the export is missing.
    template <class Function>
    typename Function::Type Bind() const {
        return BindNamed<typename Function::Type>(Function::kName);
    }

    // The export of a name made at run time, as a function of type Type; null as for Bind.
    template <class Type>
    Type BindNamed(const char* name) const {
        static_assert(std::is_pointer_v<Type> && std::is_function_v<std::remove_pointer_t<Type>>,
                      "a product export is bound as a pointer to a function");
        return reinterpret_cast<Type>(qmxwin::module_function(module_, name));
    }

private:
    void* module_;
};

}  // namespace probatron
