// A named constant value written as text: the value of a spec by constant, a bound of a
// spec by range, or a literal of an enumeration type. Exactly one owner is set, by the
// constructor. A record with a root of its own: no GUID, name or modified mark of the element root.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <string>

namespace VNPADT {

class VNPConstant {
public:
    explicit VNPConstant(VNPArgValueSpecAsConstant* owner);
    explicit VNPConstant(VNPArgValueSpecAsRange* owner);
    explicit VNPConstant(VNPEnumType* owner);
    VNPConstant(const VNPConstant&) = delete;
    VNPConstant& operator=(const VNPConstant&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPConstant();
    virtual void releaseOwnedElements();

    bool isValid() const;

    VNPArgValueSpecAsConstant* getItsVNPArgValueSpecAsConstant() const { return itsVNPArgValueSpecAsConstant; }
    VNPArgValueSpecAsRange* getItsVNPArgValueSpecAsRange() const { return itsVNPArgValueSpecAsRange; }
    VNPEnumType* getItsVNPEnumType() const { return itsVNPEnumType; }
    const std::string& getValue() const { return value; }
    const std::string& getName() const { return name; }
    // Copy the text (no modified mark); false after an unexpected error.
    bool setValue(const std::string& text);
    bool setName(const std::string& text);

protected:
    VNPArgValueSpecAsConstant* itsVNPArgValueSpecAsConstant = nullptr;
    VNPArgValueSpecAsRange* itsVNPArgValueSpecAsRange = nullptr;
    VNPEnumType* itsVNPEnumType = nullptr;
    std::string value;
    std::string name;
};

bool ConsistencyCheck(const VNPConstant* constant);
// The value spec's constant; null (after a report) when it already has one.
VNPConstant* CreateVNPConstant(VNPArgValueSpecAsConstant* owner);
// A new literal appended to the enumeration.
VNPConstant* CreateVNPConstant(VNPEnumType* owner);
// The range's lower (upper) bound; null (after a report) when that bound is taken.
VNPConstant* CreateVNPConstant_lower(VNPArgValueSpecAsRange* owner);
VNPConstant* CreateVNPConstant_upper(VNPArgValueSpecAsRange* owner);

} // namespace VNPADT
