// The builder's elements of the test architecture and of classes, apart from the model and its
// packages, so that a test that builds packages only does not need their factories.
#include "VNPTestModelBuilder.h"

namespace VNPADT::testing {

// A null from the factory becomes a runtime_error in named(), so the caller need not test the
// result. This holds for the other add operations here too.
VNPTestPackage* TestModelBuilder::addTestPackage(VNPRhapPackage* owner, const std::string& name,
                                                 const std::string& guid) {
    return named(CreateVNPTestPackage(owner), name, guid);
}

// named() takes its type from the factory's result, so the context comes back as VNPTestContext
// without a cast.
VNPTestContext* TestModelBuilder::addTestContext(VNPRhapPackage* owner, const std::string& name,
                                                 const std::string& guid) {
    return named(CreateVNPTestContext(owner), name, guid);
}

VNPTestComponentClass* TestModelBuilder::addTestComponentClass(VNPRhapPackage* owner, const std::string& name,
                                                               const std::string& guid) {
    return named(CreateVNPTestComponentClass(owner), name, guid);
}

VNPSUTClass* TestModelBuilder::addSUTClass(VNPRhapPackage* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPSUTClass(owner), name, guid);
}

// The owner must be a test context, such as addTestContext returns, not a package.
VNPTestCase* TestModelBuilder::addTestCase(VNPTestContext* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPTestCase(owner), name, guid);
}

VNPOperation* TestModelBuilder::addOperation(VNPClass* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPOperation(owner), name, guid);
}

// The part is named first and typed second. With typedBy left null, setItsVNPClass is not called
// and the part keeps the type state the factory gave it.
VNPInstance* TestModelBuilder::addPart(VNPClass* owner, const std::string& name, VNPClass* typedBy) {
    VNPInstance* part = named(CreateVNPInstance(owner), name, "");
    if (typedBy != nullptr)
        part->setItsVNPClass(typedBy);
    return part;
}

// Ports take no GUID: the empty string makes named() skip setGUID, so the factory's own GUID state
// stays.
VNPPort* TestModelBuilder::addPort(VNPClass* owner, const std::string& name) {
    return named(CreateVNPPort(owner), name, "");
}

VNPRhapFlowPort* TestModelBuilder::addFlowPort(VNPClass* owner, const std::string& name) {
    return named(CreateVNPRhapFlowPort(owner), name, "");
}

} // namespace VNPADT::testing
