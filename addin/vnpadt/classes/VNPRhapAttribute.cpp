/*
 * Implements a class's attribute: a variable with texts for multiplicity, mutator, initial value
 * and accessor, plus four flags. The owning class holds the attribute in its list and answers the
 * project, package and test model queries. Setters mark the attribute modified before they store
 * anything, and getXml writes the stored values around the nested variable part. A separate helper
 * decides from stereotype tags whether an attribute fits the required or the provided side of a
 * flow.
 */
#include "VNPRhapAttribute.h"

#include "VNPADTException.h"
#include "VNPFactory.h"
#include "VNPXml.h"

#include "VNPClass.h"
#include "VNPMultiplicity.h"

namespace VNPADT {

namespace {

const char kVNPRhapAttributeFile[] = "VNPRhapAttribute.cpp";

// Marks the attribute modified, then copies the text; the non-modifiable exception passes, any
// other failure is reported under the setter's name and leaves the text as it was.
bool setText(VNPRhapAttribute* attribute, std::string& member, const std::string& text, const char* setter) {
    try {
        // Marking comes first so that a refusal leaves the text alone. If the copy itself fails
        // afterwards, the mark has already been made although the text is unchanged.
        attribute->setIsModifiedLocally();
        // Passing the attribute's own string skips the copy but still counts as a modification.
        if (&text != &member)
            member = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapAttributeFile, __LINE__, setter);
        return false;
    }
}

} // namespace

// The owner must not be null, since its modifiability is read here. The constructor does not list
// the attribute with the class; CreateVNPRhapAttribute does.
VNPRhapAttribute::VNPRhapAttribute(VNPClass* owner)
    : VNPRhapVariable(false, owner->getIsModifiable()), itsVNPClass(owner) {}

VNPRhapAttribute::~VNPRhapAttribute() {}

const char* VNPRhapAttribute::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapAttribute::getKind() const { return VNPKind::RhapAttribute; }
bool VNPRhapAttribute::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::RhapAttribute || VNPRhapVariable::isKindOf(kind);
}
bool VNPRhapAttribute::containsElementNamed(const std::string& name) {
    return VNPRhapVariable::containsElementNamed(name);
}
void VNPRhapAttribute::releaseOwnedElements() { VNPRhapVariable::releaseOwnedElements(); }
VNPClass* VNPRhapAttribute::getItsVNPClass() const { return itsVNPClass; }
bool VNPRhapAttribute::isValid() const { return VNPRhapVariable::isValid(); }

// The class holds the list of attributes, so removal has to go through it.
bool VNPRhapAttribute::deleteFromOwner() { return itsVNPClass->deleteItsVNPRhapAttribute(this); }
VNPTestModel* VNPRhapAttribute::getOwningVNPTestModel() { return itsVNPClass->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapAttribute::getOwningVNPRhapProject() { return itsVNPClass->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapAttribute::getOwningVNPRhapPackage() { return itsVNPClass->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPRhapAttribute::getOwningVNPRhapUnit() { return itsVNPClass; }
VNPRhapModelElement* VNPRhapAttribute::getOwner() { return itsVNPClass; }

bool VNPRhapAttribute::setMultiplicity(const std::string& text) {
    return setText(this, multiplicity, text, "VNPADT::VNPRhapAttribute::setMultiplicity");
}
bool VNPRhapAttribute::setMutator(const std::string& text) {
    return setText(this, mutator, text, "VNPADT::VNPRhapAttribute::setMutator");
}
bool VNPRhapAttribute::setInitialValue(const std::string& text) {
    return setText(this, initialValue, text, "VNPADT::VNPRhapAttribute::setInitialValue");
}
bool VNPRhapAttribute::setAccessor(const std::string& text) {
    return setText(this, accessor, text, "VNPADT::VNPRhapAttribute::setAccessor");
}

// The flag setters have no try block: an exception from the marking goes straight to the caller,
// with the flag still at its old value.
bool VNPRhapAttribute::setIsJavaEnumValue(bool value) {
    setIsModifiedLocally();
    isJavaEnumValue = value;
    return true;
}
bool VNPRhapAttribute::setIsMutable(bool value) {
    setIsModifiedLocally();
    isMutable = value;
    return true;
}
bool VNPRhapAttribute::setIsStatic(bool value) {
    setIsModifiedLocally();
    isStatic = value;
    return true;
}
bool VNPRhapAttribute::setIsReference(bool value) {
    setIsModifiedLocally();
    isReference = value;
    return true;
}

// The text is parsed anew on each call and nothing is cached, so the result always follows the
// latest setMultiplicity.
VNPMultiplicity VNPRhapAttribute::getVNPMultiplicity() const { return parseMultiplicity(multiplicity); }

xmlNodePtr VNPRhapAttribute::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapAttribute");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapAttributeFile, __LINE__, "VNPADT::VNPRhapAttribute::getXml");
        return nullptr;
    }
    // A subclass of another kind writes its own id.
    bool ok = (getKind() != VNPKind::RhapAttribute || setXmlAttributeCString(node, "id", getXmlId())) &&
              setXmlAttributeString(node, "multiplicity", &multiplicity) &&
              setXmlAttributeString(node, "mutator", &mutator) &&
              setXmlAttributeString(node, "initialValue", &initialValue) &&
              setXmlAttributeString(node, "accessor", &accessor) &&
              setXmlAttributeBool(node, "isJavaEnumValue", isJavaEnumValue) &&
              setXmlAttributeBool(node, "isMutable", isMutable) &&
              setXmlAttributeBool(node, "isReference", isReference) && setXmlAttributeBool(node, "isStatic", isStatic);
    // The chain stops at the first attribute that cannot be written, and the half-filled node is
    // dropped so that callers get a complete node or null.
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr variable = VNPRhapVariable::getXml(sortChildren);
    if (variable == nullptr || xmlAddChild(node, variable) == nullptr) {
        reportXmlLibraryError(kVNPRhapAttributeFile, __LINE__, "VNPADT::VNPRhapAttribute::getXml");
        // The variable node is either null, which xmlFreeNode accepts, or still without a parent,
        // so freeing the attribute node would not release it.
        xmlFreeNode(variable);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// A flow property's direction: "providedrequired" fits both sides; otherwise the required side
// needs "required" and the provided side takes "provided" or no direction at all.
bool matchesFlowDirection(const VNPRhapAttribute* attribute, bool required) {
    // The stereotype and tag queries are called on a non-const element, hence the cast; nothing is
    // set here.
    auto* element = const_cast<VNPRhapAttribute*>(attribute);
    std::string direction;
    // Stereotype 65 wins when both are present. Its words are translated to those used with 51:
    // "Out" becomes "required", so the attribute matches with required true and not with required
    // false. Any other word is kept as it is.
    if (element->hasPredefinedStereotype(65)) {
        direction = element->getPredefinedTagValue("direction", 65, "", false);
        if (direction == "In")
            direction = "provided";
        else if (direction == "Out")
            direction = "required";
        else if (direction == "Bidirectional")
            direction = "providedrequired";
    } else if (element->hasPredefinedStereotype(51)) {
        // This text is compared untranslated, so "In" under stereotype 51 matches neither side.
        direction = element->getPredefinedTagValue("direction", 51, "", false);
    }
    if (direction == "providedrequired")
        return true;
    // With neither stereotype the direction stays empty, which gives true for the provided side
    // and false for the required one.
    return required ? direction == "required" : direction == "provided" || direction.empty();
}

bool ConsistencyCheck(const VNPRhapAttribute* attribute) {
    try {
        if (attribute == nullptr) {
            reportNullParameter(kVNPRhapAttributeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapAttribute");
            return false;
        }
        // An attribute adds no rule of its own beyond the null test. The cast picks the variable's
        // overload and so prevents endless recursion.
        return ConsistencyCheck(static_cast<const VNPRhapVariable*>(attribute));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapAttributeFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// Returns null for a null owner before anything is created. The last step passed to the factory
// appends the attribute to the class's list, which makes it reachable from its owner.
VNPRhapAttribute* CreateVNPRhapAttribute(VNPClass* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapAttribute>(
        kVNPRhapAttributeFile, __LINE__, "VNPADT::CreateVNPRhapAttribute",
        [owner] { requireModifiableOwner(owner, kVNPRhapAttributeFile, __LINE__, "VNPADT::CreateVNPRhapAttribute"); },
        [owner] { return new VNPRhapAttribute(owner); },
        [owner](VNPRhapAttribute* element) { owner->getItsVNPRhapAttribute().push_back(element); });
}

} // namespace VNPADT
