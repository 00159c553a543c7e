/*
 * Implements the void type as a thin layer over VNPType: kind tests, release and XML output add
 * this type's own part and hand the rest to the base. Comparison, naming and the consistency check
 * run inside guarded, which is given the value to fall back on, false or an empty string. The two
 * Create functions pair a constructor with the owner's list that the new type is filed in: a
 * class's nested types or a project's predefined types.
 */
#include "VNPVoidType.h"

#include "VNPClassType.h"
#include "VNPRhapProject.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {
const char kVNPVoidTypeFile[] = "VNPVoidType.cpp";
} // namespace

using typefamily::guarded;

VNPVoidType::VNPVoidType(VNPClassType* owner) : VNPType(owner) {}
VNPVoidType::VNPVoidType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

VNPVoidType::~VNPVoidType() {}

std::int32_t VNPVoidType::getKind() const { return VNPKind::VoidType; }
bool VNPVoidType::isKindOf(std::int32_t kind) const { return kind == VNPKind::VoidType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPVoidType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPVoidType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

// The XML nests by inheritance: the base's element becomes a child of the VNPVoidType node. When
// that child can't be added, the half-built node goes to failXml, whose result is returned in
// place of the node.
xmlNodePtr VNPVoidType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPVoidType::getXml";
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPVoidType", true, kVNPVoidTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    if (!typefamily::addChild(node, VNPType::getXml(sortChildren)))
        return typefamily::failXml(node, kVNPVoidTypeFile, __LINE__, function);
    return node;
}

bool VNPVoidType::operator==(VNPType* other) {
    return guarded(kVNPVoidTypeFile, __LINE__, "VNPADT::VNPVoidType::operator==", false, [&] {
        typefamily::EqualityGuard guard(this, other);
        // A comparison that the guard does not let in counts as unequal, the same answer as for
        // null.
        if (other == nullptr || !guard.entered())
            return false;
        // The kind alone decides, so a void nested in a class equals the project's predefined
        // void. The second test lets a named typeref match through its target.
        return other->getKind() == VNPKind::VoidType || typefamily::equalsNamedTyperefTarget(this, other);
    });
}

std::string VNPVoidType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    return guarded(kVNPVoidTypeFile, __LINE__, "VNPVoidType::getPrefixOfTypeDeclaration", std::string(),
                   [] { return std::string("void"); });
}

std::string VNPVoidType::getMangledName(VNPTemplateUsage*) {
    return guarded(kVNPVoidTypeFile, __LINE__, "VNPVoidType::getMangledName", std::string(), [] { return std::string("v"); });
}

// The const VNPType* argument selects the overload of the base type, so the call below does not
// come back to this function.
bool ConsistencyCheck(const VNPVoidType* type) {
    return guarded(kVNPVoidTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr)
            reportNullParameter(kVNPVoidTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPVoidType");
        // A null type also fails the checked cast and the root's check, each with its report.
        return ConsistencyCheck(static_cast<const VNPType*>(vnp_cast<VNPType>(const_cast<VNPVoidType*>(type))));
    });
}

VNPVoidType* CreateVNPVoidType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPVoidType>(
        kVNPVoidTypeFile, __LINE__, "VNPADT::CreateVNPVoidType", [owner] { return new VNPVoidType(owner); },
        [owner](VNPVoidType* type) { typefamily::nestedTypeList(owner).push_back(type); });
}

// The list kind given to the constructor and the list in the second callback must name the same
// list, so change them together. A null owner gives null before anything is built.
VNPVoidType* CreateVNPVoidType_predefined(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPVoidType>(
        kVNPVoidTypeFile, __LINE__, "VNPADT::CreateVNPVoidType_predefined",
        [owner] { return new VNPVoidType(owner, VNPType::predefined); },
        [owner](VNPVoidType* type) { owner->getItsPredefinedType().push_back(type); });
}

} // namespace VNPADT
