// The value that one argument takes in a sequence-diagram message, or that a data flow carries.
//
// A record with a root of its own, not a model element: no GUID, name or modified mark, and
// neither factories nor setters mark anything modified. Exactly one owner (a message or a data
// flow) is set by the constructor. The argument is not owned; it lists the value spec in its
// itsVNPArgValueSpec while the link names it.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"
#include "VNPReports.h"

namespace VNPADT {

class VNPArgValueSpec {
public:
    explicit VNPArgValueSpec(VNPSDDataFlow* owner);
    explicit VNPArgValueSpec(VNPSDMessage* owner);
    VNPArgValueSpec(const VNPArgValueSpec&) = delete;
    VNPArgValueSpec& operator=(const VNPArgValueSpec&) = delete;

    // ---- Virtual operations, in the contract's order ----
    // Asks the data flow, else the message (in values, out values, return value) to delete it.
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    // The message, else the data flow.
    virtual VNPSDGeneralMessage* getOwner() = 0;
    virtual ~VNPArgValueSpec();
    virtual void releaseOwnedElements();

    VNPSDMessage* getItsVNPSDMessage() const { return itsVNPSDMessage; }
    VNPSDDataFlow* getItsVNPSDDataFlow() const { return itsVNPSDDataFlow; }
    VNPRhapArgument* getItsVNPRhapArgument() const { return itsVNPRhapArgument; }
    // Moves the value spec to the new argument's list (appended without a duplicate test).
    // True when an argument was given.
    bool setItsVNPRhapArgument(VNPRhapArgument* argument);

protected:
    // An argument clears this link when it is destroyed.
    friend class VNPRhapArgument;
    VNPSDMessage* itsVNPSDMessage = nullptr;
    VNPSDDataFlow* itsVNPSDDataFlow = nullptr;
    VNPRhapArgument* itsVNPRhapArgument = nullptr;
};

bool ConsistencyCheck(const VNPArgValueSpec* spec);

// The factories exist for both variants (T is VNPArgValueSpecAsConstant or VNPArgValueSpecAsRange).
// An in or out value appended to the message's own sequence.
template <class T>
T* CreateVNPArgInValueSpec(VNPSDMessage* owner);
template <class T>
T* CreateVNPArgOutValueSpec(VNPSDMessage* owner);
// The data flow's own value; null when it already holds one.
template <class T>
T* CreateVNPArgValueSpec(VNPSDDataFlow* owner);

// Checked cast within the value specs; a failed cast (also of null) reports text 11504
// naming "VNPADT::vnp_cast<VNPArgValueSpec>" and gives null.
template <class T>
T* vnp_cast(VNPArgValueSpec* spec) {
    T* result = dynamic_cast<T*>(spec);
    if (result == nullptr)
        reportUnknownException("VNPArgValueSpec.h", __LINE__, "VNPADT::vnp_cast<VNPArgValueSpec>");
    return result;
}
template <class T>
const T* vnp_cast(const VNPArgValueSpec* spec) {
    const T* result = dynamic_cast<const T*>(spec);
    if (result == nullptr)
        reportUnknownException("VNPArgValueSpec.h", __LINE__, "VNPADT::vnp_cast<VNPArgValueSpec>");
    return result;
}

} // namespace VNPADT
