/*
 * Maintains stereotypes and the specialisation graph between them, with each link stored at both
 * ends: in itsSuperclass of the special one and in itsSuperclass_back of the general one.
 * addItsSuperclass keeps the graph free of cycles by asking inheritsFrom before it links, and
 * removeItsSuperclass takes out both ends. The destructor undoes the links to other stereotypes,
 * to the elements that carry this one and in the project's table, so that none of them keeps a
 * pointer to the deleted object.
 */
#include "VNPRhapStereotype.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPRhapPackage.h"
#include "VNPRhapProject.h"
#include "VNPReports.h"
#include "VNPXml.h"

#include <algorithm>
#include <unordered_set>

namespace VNPADT {

namespace {

const char kVNPRhapStereotypeFile[] = "VNPRhapStereotype.cpp";

// Runs an operation with false as the result for a failure. The line number passed on is the one
// in this helper, so the operation name is what tells the callers apart in a report.
template <class Op>
bool stereotypeGuarded(const char* operation, Op op) {
    return runGuarded(kVNPRhapStereotypeFile, __LINE__, operation, false, op);
}

// Depth-first search of the superclass graph; each stereotype is expanded once, so that a graph
// that has a cycle all the same cannot make the search endless.
bool reaches(VNPRhapStereotype* from, VNPRhapStereotype* target, std::unordered_set<VNPRhapStereotype*>& visited) {
    // The target is compared before the visited set is consulted, so it is found even if it is
    // already in the set.
    for (VNPRhapStereotype* superclass : from->getItsSuperclass()) {
        if (superclass == target)
            return true;
        // insert().second is false for a stereotype seen before. If D specialises B and C, and
        // both specialise A, then A is expanded through B and skipped through C.
        if (visited.insert(superclass).second && reaches(superclass, target, visited))
            return true;
    }
    return false;
}

} // namespace

VNPRhapStereotype::VNPRhapStereotype(VNPRhapPackage* owner)
    : VNPRhapClassifier(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

VNPRhapStereotype::~VNPRhapStereotype() {
    // The project's table of predefined stereotypes has no back link: a deleted stereotype leaves
    // its entries empty instead of dangling.
    VNPRhapProject* project = itsVNPRhapPackage != nullptr ? itsVNPRhapPackage->getOwningVNPRhapProject() : nullptr;
    // The project is reached through the package, so the package must still be alive when its
    // stereotypes are destroyed. The scan does not stop at the first hit, because one stereotype
    // may stand under several numbers.
    if (project != nullptr)
        for (std::int32_t number = 0; number <= 199; ++number)
            if (project->getPredefinedStereotype(number) == this)
                project->setPredefinedStereotypeEntry(number, nullptr);
    // The loop removes this stereotype from the elements' lists and leaves the list it walks
    // untouched, which keeps the iteration valid. The two loops below follow the same pattern.
    for (VNPRhapModelElement* element : itsVNPRhapStereotype_back)
        element->getItsVNPRhapStereotype().remove(this);
    itsVNPRhapStereotype_back.clear();
    for (VNPRhapStereotype* superclass : itsSuperclass)
        superclass->itsSuperclass_back.remove(this);
    itsSuperclass.clear();
    for (VNPRhapStereotype* specialisation : itsSuperclass_back)
        specialisation->itsSuperclass.remove(this);
    itsSuperclass_back.clear();
}

bool VNPRhapStereotype::deleteFromOwner() { return itsVNPRhapPackage->deleteItsOwnedVNPRhapStereotype(this); }

// Nests the output by inheritance: the node carries the id, the base class's node is its child,
// and the references to package and superclasses follow.
xmlNodePtr VNPRhapStereotype::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapStereotype");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapStereotypeFile, __LINE__, "VNPADT::VNPRhapStereotype::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr classifier = VNPRhapClassifier::getXml(sortChildren);
    bool ok = classifier != nullptr && xmlAddChild(node, classifier) != nullptr;
    // A classifier node that could not be attached does not belong to the outer node and needs its
    // own free. If it is null, xmlFreeNode does nothing.
    if (!ok)
        xmlFreeNode(classifier);
    // Starting with ok skips the references once the base part has failed, so the block below is
    // the single place that reports and frees the outer node.
    ok = ok && appendRef(node, "VNPRhapStereotype_itsVNPRhapPackage", itsVNPRhapPackage) &&
         appendRefs(node, "VNPRhapStereotype_itsSuperclass", ordered(itsSuperclass, sortChildren, byName)) &&
         appendRefs(node, "VNPRhapStereotype_itsSuperclass_back", ordered(itsSuperclass_back, sortChildren, byName));
    if (!ok) {
        reportXmlLibraryError(kVNPRhapStereotypeFile, __LINE__, "VNPADT::VNPRhapStereotype::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapStereotype::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapStereotype::getOwningVNPTestModel() { return itsVNPRhapPackage->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapStereotype::getOwningVNPRhapProject() { return itsVNPRhapPackage->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapStereotype::getOwningVNPRhapPackage() { return itsVNPRhapPackage; }
std::int32_t VNPRhapStereotype::getKind() const { return VNPKind::RhapStereotype; }
bool VNPRhapStereotype::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapStereotype || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapStereotype::containsElementNamed(const std::string& name) { return VNPRhapClassifier::containsElementNamed(name); }
VNPRhapUnit* VNPRhapStereotype::getOwningVNPRhapUnit() { return itsVNPRhapPackage; }
VNPRhapModelElement* VNPRhapStereotype::getOwner() { return itsVNPRhapPackage; }
void VNPRhapStereotype::releaseOwnedElements() { VNPRhapClassifier::releaseOwnedElements(); }

// Returns false for null, for a superclass already listed, for the stereotype itself and for a
// link that would close a cycle. If B already specialises A, A.addItsSuperclass(B) is refused
// because B.inheritsFrom(A) is true.
bool VNPRhapStereotype::addItsSuperclass(VNPRhapStereotype* stereotype) {
    return stereotypeGuarded("VNPADT::VNPRhapStereotype::addItsSuperclass", [&] {
        if (stereotype == nullptr ||
            std::find(itsSuperclass.begin(), itsSuperclass.end(), stereotype) != itsSuperclass.end())
            return false;
        // The superclass graph stays acyclic: a link that would make this stereotype its own
        // ancestor is refused.
        if (stereotype == this || stereotype->inheritsFrom(this))
            return false;
        // Both ends must be written together; removal and the destructor rely on finding the
        // matching entry on the other side.
        stereotype->itsSuperclass_back.push_back(this);
        itsSuperclass.push_back(stereotype);
        return true;
    });
}

bool VNPRhapStereotype::removeItsSuperclass(VNPRhapStereotype* stereotype) {
    return stereotypeGuarded("VNPADT::VNPRhapStereotype::removeItsSuperclass", [&] {
        // The search only compares pointers, so a null argument does no harm before it is rejected
        // below.
        auto found = std::find(itsSuperclass.begin(), itsSuperclass.end(), stereotype);
        if (stereotype == nullptr || found == itsSuperclass.end())
            return false;
        itsSuperclass.erase(found);
        stereotype->itsSuperclass_back.remove(this);
        return true;
    });
}

bool VNPRhapStereotype::inheritsFrom(VNPRhapStereotype* stereotype) {
    if (stereotype == nullptr)
        return false;
    // Seeding the set with this stereotype keeps a path that leads back to the start from
    // expanding it again. A stereotype does not count as inheriting from itself in an acyclic
    // graph.
    std::unordered_set<VNPRhapStereotype*> visited{this};
    return reaches(this, stereotype, visited);
}

VNPRhapStereotype* CreateVNPRhapStereotype(VNPRhapPackage* package) {
    if (package == nullptr)
        return nullptr;
    // The stereotype is put into the package's list in the last callback, after the owner check
    // and the construction.
    return runFactory<VNPRhapStereotype>(
        kVNPRhapStereotypeFile, __LINE__, "VNPADT::CreateVNPRhapStereotype",
        [package] { requireModifiableOwner(package, kVNPRhapStereotypeFile, __LINE__, "VNPADT::CreateVNPRhapStereotype"); },
        [package] { return new VNPRhapStereotype(package); },
        [package](VNPRhapStereotype* stereotype) { package->getItsOwnedVNPRhapStereotype().push_back(stereotype); });
}

bool ConsistencyCheck(const VNPRhapStereotype* stereotype) {
    try {
        auto* element = static_cast<VNPRhapModelElement*>(const_cast<VNPRhapStereotype*>(stereotype));
        if (stereotype == nullptr) {
            reportNullParameter(kVNPRhapStereotypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapStereotype");
            vnp_cast<VNPRhapClassifier>(element);
            return false;
        }
        return ConsistencyCheck(vnp_cast<VNPRhapClassifier>(element));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapStereotypeFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
