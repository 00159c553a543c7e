// One copy of the library inside a shared object. The build makes two of them (vnpadt_copy_a and
// vnpadt_copy_b) from this file; each exports these functions under its own prefix, so that a test
// can hand objects made by one copy to the other.
#include "VNPADT.h"

#define VNP_JOIN2(a, b) a##_##b
#define VNP_JOIN(a, b) VNP_JOIN2(a, b)
#define VNP_API extern "C" __attribute__((visibility("default")))
#define VNP_NAME(name) VNP_JOIN(VNPADT_COPY_NAME, name)

using namespace VNPADT;

namespace {

// A type of the family with nothing of its own; enough to take a creation number.
struct CountedType : VNPType {
    CountedType() : VNPType(nullptr, VNPType::named) {}
    bool operator==(VNPType*) override { return false; }
    std::string getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) override { return ""; }
    std::string getMangledName(VNPTemplateUsage*) override { return ""; }
    VNPRhapProject* getOwnerVNPRhapProject() override { return nullptr; }
};

} // namespace

// A package without owner and a test component class in it (not linked into the package's lists).
VNP_API VNPRhapModelElement* VNP_NAME(makePackage)() { return new VNPRhapPackage(false, true); }

VNP_API VNPRhapModelElement* VNP_NAME(makeTestComponentClass)(VNPRhapModelElement* package) {
    auto* owner = vnp_cast<VNPRhapPackage>(package);
    auto* cls = new VNPTestComponentClass(owner);
    return cls;
}

// vnp_cast in this copy to VNPClass, then getKind through it; -1 when the cast fails.
VNP_API std::int32_t VNP_NAME(kindAsClass)(VNPRhapModelElement* element) {
    VNPClass* cls = vnp_cast<VNPClass>(element);
    return cls != nullptr ? cls->getKind() : -1;
}

// The owning package through the class's own virtual operation.
VNP_API VNPRhapPackage* VNP_NAME(packageOfClass)(VNPRhapModelElement* element) {
    VNPClass* cls = vnp_cast<VNPClass>(element);
    return cls != nullptr ? cls->getItsVNPRhapPackage() : nullptr;
}

VNP_API void VNP_NAME(destroy)(VNPRhapModelElement* element) { delete element; }

// The creation number of a new type of this copy.
VNP_API std::uint32_t VNP_NAME(nextTypeNumber)() {
    CountedType type;
    return type.getCreationNumber();
}

// A test model with its active project and two nested packages with GUIDs, built by this copy.
VNP_API VNPTestModel* VNP_NAME(makeModel)() {
    VNPTestModel* model = CreateVNPTestModel();
    VNPRhapProject* project = CreateVNPRhapProject(model);
    model->setItsActiveProject(project);
    VNPRhapPackage* outer = CreateVNPRhapPackage(project);
    outer->setGUID("GUID-outer");
    CreateVNPRhapPackage(outer)->setGUID("GUID-inner");
    return model;
}

// Whether the model's XML can be built through its virtual getXml (the node is freed again).
VNP_API bool VNP_NAME(modelHasXml)(VNPTestModel* model) {
    xmlNodePtr node = model->getXml(true);
    xmlFreeNode(node);
    return node != nullptr;
}

VNP_API VNPRhapModelElement* VNP_NAME(elementByGUID)(VNPTestModel* model, const char* guid) {
    return model->getElementByGUID(guid);
}

// Frees a whole test model with this copy's DeleteVNPTestProject.
VNP_API bool VNP_NAME(deleteModel)(VNPTestModel* model) { return VNPTestModel::DeleteVNPTestProject(model); }
