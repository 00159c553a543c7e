/*
 * Holds a name and value pair owned by an SD instance, and replaces parameter names in texts by
 * their values. CreateVNPSDParameterValue appends each new record to the instance's list, and
 * substituteSDParameterValues later takes such a list and looks names up in it. The record has no
 * base class, so it writes its own XML node and answers owner queries by forwarding them to the
 * instance.
 */
#include "VNPSDParameterValue.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPSDParameterValueFile[] = "VNPSDParameterValue.cpp";

// The value of the first parameter value named exactly like the text, or the text itself.
const std::string& valueOf(const std::string& text, const std::vector<VNPSDParameterValue*>& parameterValues) {
    // With duplicate names the earliest entry wins. The result refers to the entry or to the text
    // passed in, so it must be copied before either goes away. A found value is not looked up
    // again: with a=b and b=c, "a" gives "b".
    for (const VNPSDParameterValue* parameter : parameterValues)
        if (parameter->getName() == text)
            return parameter->getValue();
    return text;
}

} // namespace

// The owner is stored unchecked and later dereferenced by deleteFromOwner and the owning lookups,
// so it must not be null; the factory rejects null first.
VNPSDParameterValue::VNPSDParameterValue(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

VNPSDParameterValue::~VNPSDParameterValue() {}

const char* VNPSDParameterValue::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDParameterValue::getKind() const { return VNPKind::SDParameterValue; }
bool VNPSDParameterValue::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDParameterValue; }
void VNPSDParameterValue::releaseOwnedElements() {}
bool VNPSDParameterValue::isValid() const { return true; }

bool VNPSDParameterValue::deleteFromOwner() { return itsVNPSDInstance->deleteItsVNPSDParameterValue(this); }
VNPTestModel* VNPSDParameterValue::getOwningVNPTestModel() { return itsVNPSDInstance->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDParameterValue::getOwningVNPRhapProject() { return itsVNPSDInstance->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDParameterValue::getOwningVNPRhapPackage() { return itsVNPSDInstance->getOwningVNPRhapPackage(); }

bool VNPSDParameterValue::setValue(const std::string& text) {
    return runGuarded(kVNPSDParameterValueFile, __LINE__, "VNPADT::VNPSDParameterValue::setValue", false, [&] {
        // getValue returns a reference to this field, so a caller can pass the field itself; there
        // is then nothing to copy.
        if (&text != &value)
            value = text;
        return true;
    });
}

bool VNPSDParameterValue::setName(const std::string& text) {
    return runGuarded(kVNPSDParameterValueFile, __LINE__, "VNPADT::VNPSDParameterValue::setName", false, [&] {
        if (&text != &name)
            name = text;
        return true;
    });
}

// The sort flag is ignored, as there is no list of children to order.
xmlNodePtr VNPSDParameterValue::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDParameterValue");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDParameterValueFile, __LINE__, "VNPADT::VNPSDParameterValue::getXml");
        return nullptr;
    }
    // The && chain stops at the first write that fails, leaving a partly filled node for the
    // branch below to free.
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) && setXmlAttributeString(node, "value", &value) &&
              setXmlAttributeString(node, "name", &name) &&
              roles::appendRef(node, "VNPSDParameterValue_itsVNPSDInstance", itsVNPSDInstance);
    if (!ok) {
        reportXmlLibraryError(kVNPSDParameterValueFile, __LINE__, "VNPADT::VNPSDParameterValue::getXml");
        // The node is not attached to a document yet, so nothing else would free it or the
        // attributes already set.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDParameterValue* value) {
    if (value == nullptr) {
        reportNullParameter(kVNPSDParameterValueFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDParameterValue");
        return false;
    }
    return true;
}

VNPSDParameterValue* CreateVNPSDParameterValue(VNPSDInstance* owner) {
    // A null owner gives null without a report, unlike the null case in ConsistencyCheck.
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPSDParameterValue>(
        kVNPSDParameterValueFile, __LINE__, "VNPADT::CreateVNPSDParameterValue", [owner] { return new VNPSDParameterValue(owner); },
        [owner](VNPSDParameterValue* value) { owner->getItsVNPSDParameterValue().push_back(value); });
}

// Only whole texts and whole bounds of a bracketed range are replaced; a range is written back
// without blanks around its bounds.
std::string substituteSDParameterValues(const std::string& text,
                                        const std::vector<VNPSDParameterValue*>* parameterValues) {
    // A null list returns the text untouched, whereas an empty list still goes through the range
    // branch and can lose blanks: "[1 .. 5]" becomes "[1..5]".
    if (parameterValues == nullptr)
        return text;
    std::size_t position = 0;
    if (findRangeOperator(text, position)) {
        const std::string lower = getRangeLowerText(text, position);
        const std::string upper = getRangeUpperText(text, position);
        // Each bound is looked up on its own: with min=1 and no entry for max, "[min..max]"
        // becomes "[1..max]".
        return "[" + valueOf(lower, *parameterValues) + ".." + valueOf(upper, *parameterValues) + "]";
    }
    // Names inside a longer text stay as they are: with a=1, "a+b" is returned unchanged unless an
    // entry is named "a+b".
    return valueOf(text, *parameterValues);
}

} // namespace VNPADT
