/*
 * Implements tags together with their two-way links: a tag points to its base tag, and the base
 * tag lists the tags that point to it. The setters update both ends and keep a base tag and a
 * predefined stereotype from standing side by side; the destructor unties the links that remain.
 * XML output writes linked elements as references by id, and lessForSort orders tags by name,
 * stereotype, base tag and value, following chains of base tags even when they form a cycle.
 */
#include "VNPTag.h"

#include "VNPNames.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"
#include "VNPAnnotation.h"
#include "VNPFactory.h"
#include "VNPSort.h"
#include "VNPReports.h"
#include "VNPADTException.h"

#include <algorithm>
#include <set>
#include <utility>

namespace VNPADT {

namespace {
const char kVNPTagFile[] = "VNPTag.cpp";
} // namespace

VNPTag::VNPTag(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPTag::~VNPTag() {
    // The elements in this list refer to the tag without owning it, so each drops its pointer
    // before the tag goes away.
    for (VNPRhapModelElement* element : itsVNPTag_back)
        element->getItsVNPTag().remove(this);
    itsVNPTag_back.clear();
    if (itsBaseTag != nullptr)
        itsBaseTag->itsBaseTag_back.remove(this);
    // The field is cleared directly because setItsBaseTag(nullptr) would remove the value from the
    // very list being walked.
    for (VNPTag* tag : itsBaseTag_back)
        tag->itsBaseTag = nullptr;
    itsBaseTag_back.clear();
}

bool VNPTag::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsOwnedVNPTag(this); }
xmlNodePtr VNPTag::getXml(bool sortChildren) {
    return annotationXml(
        this, itsVNPRhapModelElement, "VNPTag", "VNPADT::VNPTag::getXml", kVNPTagFile, __LINE__, sortChildren,
        [this](xmlNodePtr node) {
            if (!setXmlAttributeString(node, "value", &value))
                return false;
            // Only a predefined stereotype's number names one; 200 (none) writes nothing.
            return itsStereotype < 0 || itsStereotype >= kNoPredefinedStereotype ||
                   setXmlAttributeCString(node, "itsStereotype", getPredefinedStereotypeName(itsStereotype));
        },
        [this, sortChildren](xmlNodePtr node, bool& nodeFailed) {
            auto addRefs = [&](const char* roleName, const auto& targets) {
                xmlNodePtr role = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>(roleName), nullptr);
                // Sets nodeFailed and returns false in one expression. The flag tells a node that
                // could not be created from a failed attribute, which returns false without
                // touching it.
                if (role == nullptr)
                    return !(nodeFailed = true);
                for (auto* target : targets) {
                    xmlNodePtr ref = xmlNewChild(role, nullptr, reinterpret_cast<const xmlChar*>("Ref"), nullptr);
                    if (ref == nullptr)
                        return !(nodeFailed = true);
                    // Only the id is written, never the target's own content, so tags that refer
                    // to each other cannot cause endless output.
                    if (!setXmlAttributeCString(ref, "id", target->getXmlId()))
                        return false;
                }
                return true;
            };
            std::vector<VNPRhapModelElement*> referring(itsVNPTag_back.begin(), itsVNPTag_back.end());
            // Holds at most one entry, so that addRefs can treat the base tag like the lists.
            // Without a base tag the role element is still written, with no Ref below it.
            std::vector<VNPTag*> base;
            if (itsBaseTag != nullptr)
                base.push_back(itsBaseTag);
            std::vector<VNPTag*> values(itsBaseTag_back.begin(), itsBaseTag_back.end());
            if (sortChildren) {
                Sort_vector(referring.begin(), referring.end(), 0);
                Sort_vector(values.begin(), values.end(), lessForSort);
            }
            return addRefs("VNPTag_itsVNPTag_back", referring) && addRefs("VNPTag_itsBaseTag", base) &&
                   addRefs("VNPTag_itsBaseTag_back", values);
        });
}
const char* VNPTag::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTag::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPTag::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPTag::getOwningVNPRhapPackage() {
    // The owner itself may be the package sought; its own getOwningVNPRhapPackage is asked only
    // when it is not one.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPTag::getKind() const { return VNPKind::Tag; }
bool VNPTag::isKindOf(std::int32_t kind) const { return kind == VNPKind::Tag || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPTag::getOwningVNPRhapUnit() {
    // The owner is tested first because its getOwningVNPRhapUnit looks past it: a use case, for
    // example, answers with its package and not with itself.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapUnit))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPTag::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

namespace {

// The tag order with the pairs of tags being compared further up: when the chains of base tags
// come back to such a pair (a cycle of base tags), that key compares equal.
int compareTags(const VNPTag* a, const VNPTag* b, std::set<std::pair<const VNPTag*, const VNPTag*>>& active) {
    // Also ends the recursion for two values of the same definition: their base tags are one
    // object, the base key gives 0 and the values decide.
    if (a == b)
        return 0;
    if (isLessIgnoringCase(a->getName().c_str(), b->getName().c_str()))
        return -1;
    // The helper only answers "less", so equality shows when neither direction is less; the next
    // key then decides.
    if (isLessIgnoringCase(b->getName().c_str(), a->getName().c_str()))
        return 1;
    if (a->getItsStereotype() != b->getItsStereotype())
        return a->getItsStereotype() < b->getItsStereotype() ? -1 : 1;
    const VNPTag* baseA = a->getItsBaseTag();
    const VNPTag* baseB = b->getItsBaseTag();
    // A tag without a base tag sorts first. Past this point both are null or both are set, so
    // testing baseA alone is enough below.
    if ((baseA == nullptr) != (baseB == nullptr))
        return baseA == nullptr ? -1 : 1;
    // A pair counts in either order: comparing b with a is comparing a with b.
    std::pair<const VNPTag*, const VNPTag*> pair = std::minmax(baseA, baseB);
    // The insert fails when this pair is already being compared. If P and Q have equal names and
    // stereotypes and are each other's base tag, comparing them meets the pair {P, Q} again at
    // once, skips the base key and goes on to the values.
    if (baseA != nullptr && active.insert(pair).second) {
        int byBase = compareTags(baseA, baseB, active);
        // Keeps only the pairs on the current path in the set.
        active.erase(pair);
        if (byBase != 0)
            return byBase;
    }
    if (isLessIgnoringCase(a->getValue().c_str(), b->getValue().c_str()))
        return -1;
    if (isLessIgnoringCase(b->getValue().c_str(), a->getValue().c_str()))
        return 1;
    return 0;
}

} // namespace

bool VNPTag::lessForSort(const VNPTag* a, const VNPTag* b) {
    // The starting pair is entered here because compareTags adds only pairs of base tags.
    std::set<std::pair<const VNPTag*, const VNPTag*>> active{std::minmax(a, b)};
    return compareTags(a, b, active) < 0;
}

bool VNPTag::setValue(const std::string& text) {
    try {
        // Runs before the assignment, so the old value stays when this call throws.
        setIsModifiedLocally();
        value = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTagFile, __LINE__, "VNPADT::VNPTag::setValue");
        return false;
    }
}

bool VNPTag::setItsStereotype(std::int32_t predefinedIndex) {
    try {
        setIsModifiedLocally();
        itsStereotype = predefinedIndex;
        // Unlinks the tag from its base tag's list too. With index 3 on a tag based on B, 3 is
        // stored, the tag leaves B's list and itsBaseTag becomes null; the null argument leaves
        // the stored 3 alone.
        if (predefinedIndex != kNoPredefinedStereotype)
            setItsBaseTag(nullptr);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTagFile, __LINE__, "VNPADT::VNPTag::setItsStereotype");
        return false;
    }
}

bool VNPTag::setItsBaseTag(VNPTag* baseTag) {
    try {
        if (baseTag != nullptr)
            itsStereotype = kNoPredefinedStereotype;
        // The old link is removed before the new one is added, so setting the same base tag again
        // leaves a single entry, now at the end of the list.
        if (itsBaseTag != nullptr)
            itsBaseTag->itsBaseTag_back.remove(this);
        itsBaseTag = baseTag;
        // A definition shared by many values finds each value by index: no walk per value.
        if (baseTag != nullptr)
            baseTag->itsBaseTag_back.push_back(this);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTagFile, __LINE__, "VNPADT::VNPTag::setItsBaseTag");
        return false;
    }
}

bool VNPTag::removeItsBaseTag_back(VNPTag* tag) {
    try {
        if (tag == nullptr)
            return false;
        // A tag that is not in the list belongs to another base tag or to none, so its pointer is
        // left as it is.
        if (!itsBaseTag_back.remove(tag))
            return false;
        tag->itsBaseTag = nullptr;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTagFile, __LINE__, "VNPADT::VNPTag::removeItsBaseTag_back");
        return false;
    }
}

VNPTag* CreateVNPTag(VNPRhapModelElement* owner) {
    if (owner == nullptr)
        return nullptr;
    // The constructor stores only the pointer to the owner; the last step enters the tag in the
    // owner's list of owned tags, which is separate from the tags an element merely refers to.
    return runFactory<VNPTag>(
        kVNPTagFile, __LINE__, "VNPADT::CreateVNPTag",
        [owner] { requireModifiableOwner(owner, kVNPTagFile, __LINE__, "VNPADT::CreateVNPTag"); },
        [owner] { return new VNPTag(owner); },
        [owner](VNPTag* tag) { owner->getItsOwnedVNPTag().push_back(tag); });
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPTag* element) {
    return checkOwnedAnnotation(element, "VNPADT::VNPTag", kVNPTagFile, __LINE__);
}

} // namespace VNPADT
