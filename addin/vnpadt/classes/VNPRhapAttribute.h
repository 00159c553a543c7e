// An attribute of a class, with its Rhapsody settings.
#pragma once

#include "VNPRhapVariable.h"

#include <string>

namespace VNPADT {

class VNPClass;
struct VNPMultiplicity;

class VNPRhapAttribute : public VNPRhapVariable {
public:
    explicit VNPRhapAttribute(VNPClass* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPRhapAttribute() override;
    void releaseOwnedElements() override;
    // The owning class.
    virtual VNPClass* getItsVNPClass() const;

    bool isValid() const;

    const std::string& getMultiplicity() const { return multiplicity; }
    const std::string& getMutator() const { return mutator; }
    const std::string& getInitialValue() const { return initialValue; }
    const std::string& getAccessor() const { return accessor; }
    // The text setters mark the attribute modified, then copy; false after an unexpected error.
    bool setMultiplicity(const std::string& text);
    bool setMutator(const std::string& text);
    bool setInitialValue(const std::string& text);
    bool setAccessor(const std::string& text);

    bool getIsJavaEnumValue() const { return isJavaEnumValue; }
    bool getIsMutable() const { return isMutable; }
    bool getIsStatic() const { return isStatic; }
    bool getIsReference() const { return isReference; }
    bool setIsJavaEnumValue(bool value);
    bool setIsMutable(bool value);
    bool setIsStatic(bool value);
    bool setIsReference(bool value);

    // The multiplicity text parsed: a constant, "*" or not evaluable.
    VNPMultiplicity getVNPMultiplicity() const;

protected:
    VNPClass* itsVNPClass;
    std::string multiplicity;
    std::string mutator;
    std::string initialValue;
    std::string accessor;
    bool isJavaEnumValue = false;
    bool isMutable = false;
    bool isStatic = false;
    bool isReference = false;
};

// Whether an attribute that models a flow property is provided (required false) or required
// (required true), read from its "direction" tag of predefined stereotype 65 or 51.
bool matchesFlowDirection(const VNPRhapAttribute* attribute, bool required);

bool ConsistencyCheck(const VNPRhapAttribute* attribute);
VNPRhapAttribute* CreateVNPRhapAttribute(VNPClass* owner);

} // namespace VNPADT
