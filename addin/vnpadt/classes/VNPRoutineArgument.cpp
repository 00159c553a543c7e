/*
 * Implements one argument of a routine type, which links a passing direction to a type it does not
 * own. The routine type is fixed at construction and answers the questions about owning model,
 * project and package. The type link has two ends, the pointer here and the type's list of
 * arguments, and the setter and destructor keep them in step. An argument should come from the
 * create function, because the constructor does not enter it into the owner's list.
 */
#include "VNPRoutineArgument.h"

#include "VNPADTException.h"
#include "VNPReports.h"
#include "VNPRoutineType.h"
#include "VNPTypeFamily.h"
#include "VNPXml.h"

#include <new>

namespace VNPADT {

namespace {
const char kVNPRoutineArgumentFile[] = "VNPRoutineArgument.cpp";
} // namespace

using typefamily::guarded;

const char* VNPRoutineArgument::getDirectionText(std::int32_t value) {
    // Indexed by the enum value, so the order must follow RoutineArgumentDirection: 2 is rad_inout
    // and gives "inout", while -1 or 4 gives null.
    static const char* const texts[] = {"in", "out", "inout", "unknown"};
    return value >= 0 && value <= 3 ? texts[value] : nullptr;
}

VNPRoutineArgument::VNPRoutineArgument(VNPRoutineType* owner) : itsVNPRoutineType(owner) {}

VNPRoutineArgument::~VNPRoutineArgument() {
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPRoutineArgument(), this);
}

VNPRoutineType* VNPRoutineArgument::getItsVNPRoutineType() { return itsVNPRoutineType; }
const char* VNPRoutineArgument::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRoutineArgument::getKind() const { return VNPKind::RoutineArgument; }
// There is no base class to ask, so its own kind is the only match.
bool VNPRoutineArgument::isKindOf(std::int32_t kind) const { return kind == VNPKind::RoutineArgument; }
bool VNPRoutineArgument::getReservedFlag() const { return false; }
void VNPRoutineArgument::releaseOwnedElements() {}

bool VNPRoutineArgument::deleteFromOwner() {
    return itsVNPRoutineType != nullptr && itsVNPRoutineType->deleteItsVNPRoutineArgument(this);
}
VNPTestModel* VNPRoutineArgument::getOwningVNPTestModel() {
    return itsVNPRoutineType != nullptr ? itsVNPRoutineType->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPRoutineArgument::getOwningVNPRhapProject() {
    return itsVNPRoutineType != nullptr ? itsVNPRoutineType->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPRoutineArgument::getOwningVNPRhapPackage() {
    return itsVNPRoutineType != nullptr ? itsVNPRoutineType->getOwningVNPRhapPackage() : nullptr;
}

bool VNPRoutineArgument::setItsVNPType(VNPType* type) {
    // Leaving the old list first keeps the argument from being listed twice when the same type is
    // set again.
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPRoutineArgument(), this);
    itsVNPType = type;
    // The link is already cleared here, so false for null does not mean that nothing changed.
    if (type == nullptr)
        return false;
    type->getItsVNPRoutineArgument().push_back(this);
    return true;
}

xmlNodePtr VNPRoutineArgument::getXml(bool) {
    const char* function = "VNPADT::VNPRoutineArgument::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRoutineArgument");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRoutineArgumentFile, __LINE__, function);
        return nullptr;
    }
    const char* directionText = getDirectionText(direction);
    // The direction is stored without a range check, so a value such as 7 first shows here: its
    // text is null, the unfinished node is freed and the caller gets null.
    if (!setXmlAttributeCString(node, "id", getXmlId()) || directionText == nullptr ||
        !setXmlAttributeEnum(node, "direction", directionText)) {
        xmlFreeNode(node);
        return nullptr;
    }
    if (!typefamily::addRef(node, "VNPRoutineArgument_itsVNPType", itsVNPType))
        return typefamily::failXml(node, kVNPRoutineArgumentFile, __LINE__, function);
    return node;
}

bool ConsistencyCheck(const VNPRoutineArgument* argument) {
    return guarded(kVNPRoutineArgumentFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (argument == nullptr) {
            reportNullParameter(kVNPRoutineArgumentFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRoutineArgument");
            return false;
        }
        // Only the type is required here; the direction is not looked at, and a value out of range
        // is caught when the XML is written.
        if (argument->getItsVNPType() == nullptr) {
            reportInvalidMultiplicity(kVNPRoutineArgumentFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPRoutineArgument::itsVNPType");
            return false;
        }
        return true;
    });
}

VNPRoutineArgument* CreateVNPRoutineArgument(VNPRoutineType* owner) {
    if (owner == nullptr)
        return nullptr;
    // Declared outside the try block so that the handlers can free it. If new fails it is still
    // null and the delete does nothing; if push_back fails the argument exists but is not in the
    // list, so nothing else would free it.
    VNPRoutineArgument* argument = nullptr;
    try {
        argument = new VNPRoutineArgument(owner);
        owner->getItsVNPRoutineArgument().push_back(argument);
        return argument;
    } catch (const std::bad_alloc&) {
        delete argument;
        reportOutOfMemory(kVNPRoutineArgumentFile, __LINE__, "VNPADT::CreateVNPRoutineArgument");
        return nullptr;
    } catch (const VNPADTException&) {
        delete argument;
        throw;
    } catch (...) {
        delete argument;
        reportUnknownException(kVNPRoutineArgumentFile, __LINE__, "VNPADT::CreateVNPRoutineArgument");
        return nullptr;
    }
}

} // namespace VNPADT
