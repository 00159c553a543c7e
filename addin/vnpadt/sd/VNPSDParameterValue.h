// One name/value pair that an SD instance gives to a parameter of its diagram. A record with a
// root of its own, owned by the SD instance.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <string>
#include <vector>

namespace VNPADT {

class VNPSDParameterValue {
public:
    explicit VNPSDParameterValue(VNPSDInstance* owner);
    VNPSDParameterValue(const VNPSDParameterValue&) = delete;
    VNPSDParameterValue& operator=(const VNPSDParameterValue&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPSDParameterValue();
    virtual void releaseOwnedElements();

    bool isValid() const;

    const std::string& getValue() const { return value; }
    const std::string& getName() const { return name; }
    // Copy the text (no modified mark); false after an unexpected error.
    bool setValue(const std::string& text);
    bool setName(const std::string& text);
    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }

protected:
    std::string value;
    std::string name;
    VNPSDInstance* itsVNPSDInstance;
};

// The text with a parameter name replaced by its value: the whole text, or each bound of a
// bracketed range "[lower..upper]"; unchanged without a list.
std::string substituteSDParameterValues(const std::string& text,
                                        const std::vector<VNPSDParameterValue*>* parameterValues);

bool ConsistencyCheck(const VNPSDParameterValue* value);
VNPSDParameterValue* CreateVNPSDParameterValue(VNPSDInstance* owner);

} // namespace VNPADT
