/*
 * Supplies what units have in common: XML output, the names used in generated code, copying of
 * settings and the attachment of test and coverage results. Names are built recursively, each
 * owner supplying the prefix for what it holds, while template use is collected along the way. The
 * result methods create an element under a given owner and then share linkResult to connect it
 * with the unit.
 */
#include "VNPRhapUnit.h"

#include "VNPADTException.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapControlledFile.h"
#include "VNPRhapHyperlink.h"
#include "VNPRhapPackage.h"
#include "VNPTemplateUsage.h"
#include "VNPType.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapUnit::VNPRhapUnit(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPRhapUnit::~VNPRhapUnit() = default;

xmlNodePtr VNPRhapUnit::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapUnit");
    if (node == nullptr) {
        reportXmlLibraryError("VNPRhapUnit.cpp", __LINE__, "VNPADT::VNPRhapUnit::getXml");
        return nullptr;
    }
    // The range check keeps an unexpected language value from reading outside the literal table;
    // such a value gives a null literal.
    const char* language =
        languageKindValue >= lk_cpp && languageKindValue <= lk_unknown ? kLanguageKindLiterals[languageKindValue] : nullptr;
    if (!setXmlAttributeBool(node, "isReadOnly", isReadOnly) ||
        !setXmlAttributeBool(node, "isSeparateSaveUnit", isSeparateSaveUnit) ||
        !setXmlAttributeBool(node, "isLoaded", isLoaded) || !setXmlAttributeEnum(node, "languageKind", language)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    // If attaching fails, the base node still has no parent, so it and the outer node are freed
    // separately. A null base node is ignored by xmlFreeNode.
    if (root == nullptr || xmlAddChild(node, root) == nullptr) {
        reportXmlLibraryError("VNPRhapUnit.cpp", __LINE__, "VNPADT::VNPRhapUnit::getXml");
        xmlFreeNode(root);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapUnit::getXmlId() { return VNPADT::getXmlId(this); }

std::int32_t VNPRhapUnit::getKind() const { return VNPKind::RhapUnit; }

bool VNPRhapUnit::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapUnit || VNPRhapModelElement::isKindOf(kind); }

bool VNPRhapUnit::containsElementNamed(const std::string& name) {
    return VNPRhapModelElement::containsElementNamed(name);
}

// The name under which generated code refers to the unit: the owner's qualified name (joined by
// "::" in C++, "." in Ada, "_" in C) followed by the unit's own name; a package's is its namespace
// name (in Ada its owner path); a project's is empty.
std::string VNPRhapUnit::getQualifiedName(VNPTemplateUsage* templateUsage) {
    std::string result;
    // The project ends the recursion with an empty name, so its direct children get no prefix and
    // no separator.
    if (isKindOf(VNPKind::RhapProject))
        return result;
    // An instance and a class named "TopLevel" give no prefix of their own; each is replaced by
    // its owner. For an operation in a TopLevel class in package P, the prefix comes from P. The
    // instance step comes first, so a TopLevel class that owns the instance is skipped as well.
    VNPRhapUnit* owner = getOwningVNPRhapUnit();
    if (owner != nullptr && owner->isKindOf(VNPKind::Instance))
        owner = owner->getOwningVNPRhapUnit();
    if (owner != nullptr && owner->isKindOf(VNPKind::Class) && owner->isNamedTopLevel())
        owner = owner->getOwningVNPRhapUnit();

    if (isKindOf(VNPKind::RhapPackage)) {
        // The Ada path is put together from the owners. The separator is added only between two
        // parts that are not empty, and a package without a name adds nothing.
        if (languageKindValue == lk_ada) {
            if (owner != nullptr)
                result += owner->getQualifiedName(templateUsage);
            if (!name.empty()) {
                if (!result.empty())
                    result += "::";
                result += name;
            }
        } else if (VNPRhapPackage* package = vnp_cast<VNPRhapPackage>(this)) {
            result = package->getNamespaceName();
        }
        return result;
    }

    VNPRhapClassifier* classifier = isKindOf(VNPKind::RhapClassifier) ? vnp_cast<VNPRhapClassifier>(this) : nullptr;
    // The same templateUsage object is handed to the owners in the calls below, so enclosing
    // templates reached by the recursion are collected too.
    if (templateUsage != nullptr && classifier != nullptr && classifier->getIsTemplate()) {
        templateUsage->usesTemplate = true;
        templateUsage->addTemplate(classifier);
    }
    // The owner's language decides here, not the unit's own; the unit's language only counts in
    // the C branch, which is reached when this test fails. An Ada owner named "Default"
    // contributes no prefix.
    if (owner != nullptr && (owner->getLanguageKind() == lk_cpp ||
                             (owner->getLanguageKind() == lk_ada && owner->getName() != "Default"))) {
        result += owner->getQualifiedName(templateUsage);
        if (!result.empty())
            result += owner->getLanguageKind() == lk_ada ? "." : "::";
    } else if (languageKindValue == lk_c && owner != nullptr) {
        // With an owner name of "Pkg" and a unit called "run" the result is "Pkg_run"; an empty
        // owner name leaves out the underscore and gives "run".
        std::string ownerName = owner->getQualifiedName(templateUsage);
        if (!ownerName.empty())
            result += ownerName + "_";
    }
    if (classifier != nullptr) {
        // An implementation name of the classifier's type in this language replaces the unit's own
        // name, but the owner prefix built so far stays in front. An empty one falls through to
        // the plain name.
        if (VNPType* type = classifier->getItsVNPType(languageKindValue)) {
            std::string implementationName = type->getImplementationName();
            if (!implementationName.empty())
                return result + implementationName;
        }
    }
    return result + name;
}

void VNPRhapUnit::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

std::string VNPRhapUnit::getCodeName(VNPTemplateUsage*) {
    try {
        return name;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException("VNPRhapUnit.cpp", __LINE__, "VNPADT::VNPRhapUnit::getCodeName");
        return std::string();
    }
}

// The flag is ignored at this level, so the mangled name equals the code name.
std::string VNPRhapUnit::getMangledName(bool, VNPTemplateUsage* templateUsage) { return getCodeName(templateUsage); }

// Needs a non-null source. The read-only setting is not among the fields copied here, so the
// target keeps its own.
bool VNPRhapUnit::copyPropertiesFrom(VNPRhapUnit* other) {
    try {
        // Marked before anything is copied, so that an element that may not change stays as it was.
        setIsModifiedLocally();
        isSeparateSaveUnit = other->isSeparateSaveUnit;
        isLoaded = other->isLoaded;
        languageKindValue = other->languageKindValue;
        VNPRhapModelElement::copyPropertiesFrom(other);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException("VNPRhapUnit.cpp", __LINE__, "VNPADT::VNPRhapUnit::copyPropertiesFrom");
        return false;
    }
}

bool VNPRhapUnit::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPRhapUnit::isNamedTopLevel() const { return name == "TopLevel"; }

bool ConsistencyCheck(VNPRhapUnit* unit) {
    try {
        if (unit == nullptr) {
            reportNullParameter("VNPRhapUnit.cpp", __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapUnit");
            vnp_cast<VNPRhapModelElement>(static_cast<VNPRhapModelElement*>(unit));
            return false;
        }
        // The cast selects the check for model elements; without it the call would resolve to this
        // same function and recurse without end.
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(unit));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException("VNPRhapUnit.cpp", __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// ---- Result attachment ----

namespace {

// Links a result to the unit that it belongs to: unless the unit owns the result itself or is
// read-only, a hyperlink of the unit refers to the result and carries the given predefined
// stereotype; the result gets the "itsTestElement" dependency on the unit, stereotyped
// "ExecutedElement" when the project has that stereotype.
void linkResult(VNPRhapUnit* unit, VNPRhapModelElement* resultOwner, VNPRhapModelElement* result,
                std::int32_t backReferenceStereotype) {
    // When the unit is the result's owner it already holds the result, so a hyperlink back would
    // be redundant; a read-only unit must not gain a new child.
    if (unit != resultOwner && !unit->getIsReadOnly()) {
        VNPRhapDependency* backReference = CreateVNPRhapHyperlink(unit);
        // A failed hyperlink only costs the back reference; the dependency from the result to the
        // unit is still created below.
        if (backReference != nullptr) {
            backReference->setItsReferencedElement(result);
            backReference->setPredefinedStereotype(backReferenceStereotype);
        }
    }
    result->createVNPRhapDependency(unit, "itsTestElement", 60);
}

} // namespace

// The result is created under resultOwner, not under this unit, and null is returned before any
// link is made if that fails.
VNPRhapHyperlink* VNPRhapUnit::createCodeCoverageResult(VNPRhapModelElement* resultOwner) {
    auto* result = static_cast<VNPRhapHyperlink*>(CreateVNPRhapHyperlink(resultOwner));
    if (result == nullptr)
        return nullptr;
    linkResult(this, resultOwner, result, 24);
    return result;
}

// Shared by the three methods below, which differ only in the number they pass. That number is the
// predefined stereotype of the hyperlink on the unit, so it has no effect when linkResult creates
// no hyperlink.
VNPRhapControlledFile* VNPRhapUnit::createResultFile(VNPRhapModelElement* resultOwner, std::int32_t predefinedIndex) {
    VNPRhapControlledFile* result = CreateVNPRhapControlledFile(resultOwner);
    if (result == nullptr)
        return nullptr;
    linkResult(this, resultOwner, result, predefinedIndex);
    return result;
}

VNPRhapControlledFile* VNPRhapUnit::createModelCoverageResult(VNPRhapModelElement* resultOwner) {
    return createResultFile(resultOwner, 97);
}

VNPRhapControlledFile* VNPRhapUnit::createRequirementCoverageResult(VNPRhapModelElement* resultOwner) {
    return createResultFile(resultOwner, 110);
}

VNPRhapControlledFile* VNPRhapUnit::createTestResult(VNPRhapModelElement* resultOwner) {
    return createResultFile(resultOwner, 166);
}

} // namespace VNPADT
