/*
 * Ties a variable to the classifier that types it and to the implicit types it owns, and writes
 * both out as XML. The classifier link has two ends, the pointer here and the classifier's own
 * variable list, so the setter and the destructor change them together. Owned types are released
 * in releaseOwnedElements, not in the destructor, so that call has to come before the variable is
 * deleted. The consistency check visits the link, the root part and then the owned types.
 */
#include "VNPRhapVariable.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapType.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPRhapVariableFile[] = "VNPRhapVariable.cpp";

} // namespace

VNPRhapVariable::VNPRhapVariable(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

// The owned types are gone already (released and deleted by releaseOwnedElements); the type
// classifier stays and only stops listing this variable.
VNPRhapVariable::~VNPRhapVariable() {
    if (itsVNPRhapClassifier != nullptr)
        std::erase(itsVNPRhapClassifier->getItsVNPRhapVariable(), this);
}

const char* VNPRhapVariable::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapVariable::getKind() const { return VNPKind::RhapVariable; }
bool VNPRhapVariable::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::RhapVariable || VNPRhapModelElement::isKindOf(kind);
}
bool VNPRhapVariable::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPRhapVariable::containsElementNamed(const std::string& name) {
    return std::any_of(itsVNPRhapType.begin(), itsVNPRhapType.end(),
                       [&name](const VNPRhapType* type) { return type->getName() == name; }) ||
           VNPRhapModelElement::containsElementNamed(name);
}

void VNPRhapVariable::releaseOwnedElements() {
    roles::releaseAll(itsVNPRhapType);
    VNPRhapModelElement::releaseOwnedElements();
}

bool VNPRhapVariable::setItsVNPRhapClassifier(VNPRhapClassifier* classifier) {
    // The old entry goes before the new one is added, so setting the same classifier again creates
    // no duplicate but moves the variable to the end: a list of a, this, b becomes a, b, this.
    if (itsVNPRhapClassifier != nullptr)
        std::erase(itsVNPRhapClassifier->getItsVNPRhapVariable(), this);
    itsVNPRhapClassifier = classifier;
    // Null has already cleared the link at this point; false only says that no classifier is set
    // now.
    if (classifier == nullptr)
        return false;
    classifier->getItsVNPRhapVariable().push_back(this);
    return true;
}

bool VNPRhapVariable::deleteItsVNPRhapType(VNPRhapType* type) {
    try {
        // False can mean that the type is not owned here or that an unexpected exception was
        // reported below.
        return roles::deleteOwned(itsVNPRhapType, type);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapVariableFile, __LINE__, "VNPADT::VNPRhapVariable::deleteItsVNPRhapType");
        return false;
    }
}

// The variable part's node, written inside an attribute's or an argument's element.
xmlNodePtr VNPRhapVariable::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapVariable");
    bool ok = node != nullptr;
    if (ok) {
        xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
        ok = root != nullptr && xmlAddChild(node, root) != nullptr;
        // A root that was not attached is not reached by freeing node, so it is freed on its own;
        // xmlFreeNode accepts null.
        if (!ok)
            xmlFreeNode(root);
    }
    // Once ok is false the rest of the chain is skipped, so nothing is appended to a missing or
    // incomplete node.
    ok = ok && appendRef(node, "VNPRhapVariable_itsVNPRhapClassifier", itsVNPRhapClassifier) &&
         appendOwned(node, "VNPRhapVariable_itsVNPRhapType", ordered(itsVNPRhapType, sortChildren, byName),
                     sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapVariableFile, __LINE__, "VNPADT::VNPRhapVariable::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPRhapVariable* variable) {
    try {
        if (variable == nullptr) {
            reportNullParameter(kVNPRhapVariableFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapVariable");
            return false;
        }
        auto* element = const_cast<VNPRhapVariable*>(variable);
        bool ok = true;
        if (variable->getItsVNPRhapClassifier() == nullptr) {
            reportInvalidMultiplicity(kVNPRhapVariableFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPRhapVariable::itsVNPRhapClassifier");
            ok = false;
        }
        // The cast selects the root's overload; without it the call would resolve to this same
        // function and recurse without end. The check stands left of "&& ok" so that it runs, and
        // reports, even after an earlier failure.
        ok = ConsistencyCheck(static_cast<VNPRhapModelElement*>(element)) && ok;
        for (const VNPRhapType* type : variable->getItsVNPRhapType())
            ok = ConsistencyCheck(type) && ok;
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapVariableFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
