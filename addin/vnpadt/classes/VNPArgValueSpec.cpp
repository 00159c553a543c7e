#include "VNPArgValueSpec.h"

#include "VNPConstant.h"
#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPRhapArgument.h"
#include "VNPSDDataFlow.h"
#include "VNPSDMessage.h"
#include "VNPValueSpecXml.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPArgValueSpecFile[] = "VNPArgValueSpec.cpp";

// Takes the first entry of the value spec out of the sequence, releases and deletes it.
bool deleteFrom(std::vector<VNPArgValueSpec*>& specs, VNPArgValueSpec* spec) {
    auto found = std::find(specs.begin(), specs.end(), spec);
    if (found == specs.end())
        return false;
    specs.erase(found);
    spec->releaseOwnedElements();
    delete spec;
    return true;
}

} // namespace

VNPArgValueSpec::VNPArgValueSpec(VNPSDDataFlow* owner) : itsVNPSDDataFlow(owner) {}
VNPArgValueSpec::VNPArgValueSpec(VNPSDMessage* owner) : itsVNPSDMessage(owner) {}

// The owner has already taken the value spec out of its sequence or link; the argument only stops
// listing it.
VNPArgValueSpec::~VNPArgValueSpec() {
    if (itsVNPRhapArgument != nullptr)
        std::erase(itsVNPRhapArgument->getItsVNPArgValueSpec(), this);
}

const char* VNPArgValueSpec::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPArgValueSpec::getKind() const { return VNPKind::ArgValueSpec; }
bool VNPArgValueSpec::isKindOf(std::int32_t kind) const { return kind == VNPKind::ArgValueSpec; }
void VNPArgValueSpec::releaseOwnedElements() {}

// The value spec deletes itself from the owner that holds it. The owners' own delete operations work on
// their AUTOSAR abstraction's specs, which would delete another spec (the abstraction's return
// value, say) and leave this one in place; so this goes to the owner's own sequences and links.
bool VNPArgValueSpec::deleteFromOwner() {
    return runGuarded(kVNPArgValueSpecFile, __LINE__, "VNPADT::VNPArgValueSpec::deleteFromOwner", false, [&] {
        if (itsVNPSDMessage == nullptr) {
            if (itsVNPSDDataFlow == nullptr || itsVNPSDDataFlow->itsVNPArgValueSpec != this)
                return false;
            itsVNPSDDataFlow->itsVNPArgValueSpec = nullptr;
            releaseOwnedElements();
            delete this;
            return true;
        }
        VNPSDMessage* message = itsVNPSDMessage;
        if (deleteFrom(message->itsVNPArgInValueSpec, this) || deleteFrom(message->itsVNPArgOutValueSpec, this))
            return true;
        if (message->itsVNPReturnValueSpec != this)
            return false;
        message->itsVNPReturnValueSpec = nullptr;
        releaseOwnedElements();
        delete this;
        return true;
    });
}

VNPTestModel* VNPArgValueSpec::getOwningVNPTestModel() {
    return itsVNPSDMessage != nullptr ? itsVNPSDMessage->getOwningVNPTestModel()
                                      : itsVNPSDDataFlow->getOwningVNPTestModel();
}
VNPRhapProject* VNPArgValueSpec::getOwningVNPRhapProject() {
    return itsVNPSDMessage != nullptr ? itsVNPSDMessage->getOwningVNPRhapProject()
                                      : itsVNPSDDataFlow->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPArgValueSpec::getOwningVNPRhapPackage() {
    return itsVNPSDMessage != nullptr ? itsVNPSDMessage->getOwningVNPRhapPackage()
                                      : itsVNPSDDataFlow->getOwningVNPRhapPackage();
}

// Every entry leaves the old argument's list before one is appended, so the argument lists the
// spec exactly while the link names it.
bool VNPArgValueSpec::setItsVNPRhapArgument(VNPRhapArgument* argument) {
    return runGuarded(kVNPArgValueSpecFile, __LINE__, "VNPADT::VNPArgValueSpec::setItsVNPRhapArgument", false, [&] {
        if (itsVNPRhapArgument != nullptr)
            std::erase(itsVNPRhapArgument->getItsVNPArgValueSpec(), this);
        itsVNPRhapArgument = argument;
        if (argument != nullptr)
            argument->getItsVNPArgValueSpec().push_back(this);
        return argument != nullptr;
    });
}

xmlNodePtr VNPArgValueSpec::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPArgValueSpec");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPArgValueSpecFile, __LINE__, "VNPADT::VNPArgValueSpec::getXml");
        return nullptr;
    }
    bool ok = roles::appendRef(node, "VNPArgValueSpec_itsVNPSDMessage", itsVNPSDMessage) &&
              roles::appendRef(node, "VNPArgValueSpec_itsVNPSDDataFlow", itsVNPSDDataFlow) &&
              roles::appendRef(node, "VNPArgValueSpec_itsVNPRhapArgument", itsVNPRhapArgument);
    if (!ok) {
        reportXmlLibraryError(kVNPArgValueSpecFile, __LINE__, "VNPADT::VNPArgValueSpec::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPArgValueSpec* spec) {
    if (spec == nullptr) {
        reportNullParameter(kVNPArgValueSpecFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPArgValueSpec");
        return false;
    }
    return true;
}

namespace valuespecs {

// The XML of a variant: its element with "id", the base's element, then the owned constants'
// roles (a role holds the constant's element when there is one).
xmlNodePtr variantXml(VNPArgValueSpec* spec, const char* file, const char* elementName, const char* function,
                      std::initializer_list<std::pair<const char*, VNPConstant*>> constants, bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST elementName);
    if (node == nullptr) {
        reportXmlLibraryError(file, __LINE__, function);
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", spec->getXmlId());
    xmlNodePtr base = ok ? spec->VNPArgValueSpec::getXml(sortChildren) : nullptr;
    ok = base != nullptr && xmlAddChild(node, base) != nullptr;
    if (!ok && base != nullptr)
        xmlFreeNode(base);
    for (const auto& [roleName, constant] : constants) {
        if (!ok)
            break;
        std::vector<VNPConstant*> owned;
        if (constant != nullptr)
            owned.push_back(constant);
        ok = roles::appendOwned(node, roleName, owned, sortChildren);
    }
    if (!ok) {
        reportXmlLibraryError(file, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

} // namespace valuespecs

} // namespace VNPADT
