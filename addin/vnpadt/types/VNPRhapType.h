// A user-defined type of the model: a classifier with its declaration text.
//
// Owned by a package, a class, an operation or a variable (the implicit types Rhapsody makes for
// a variable's declaration); exactly one owner link is set, by the constructor for that owner.
#pragma once

#include "VNPRhapClassifier.h"

#include <string>

namespace VNPADT {

class VNPClass;
class VNPOperation;
class VNPRhapPackage;
class VNPRhapVariable;

class VNPRhapType : public VNPRhapClassifier {
public:
    explicit VNPRhapType(VNPRhapPackage* owner);
    explicit VNPRhapType(VNPClass* owner);
    explicit VNPRhapType(VNPOperation* owner);
    explicit VNPRhapType(VNPRhapVariable* owner);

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
    ~VNPRhapType() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    const std::string& getDeclaration() const { return declaration; }
    // Marks the type modified, then copies the text; false after an unexpected error.
    bool setDeclaration(const std::string& text);
    bool getIsImplicit() const { return isImplicit; }
    bool setIsImplicit(bool value);

    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPOperation* getItsVNPOperation() const { return itsVNPOperation; }
    VNPRhapVariable* getItsVNPRhapVariable() const { return itsVNPRhapVariable; }

    // Copies isImplicit, the declaration and the classifier's properties; no modified mark.
    bool copyPropertiesFrom(const VNPRhapType* other);
    // True when the owning package bears predefined stereotype 34 or 33.
    bool hasStereotypedOwningPackage();

protected:
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPClass* itsVNPClass = nullptr;
    VNPOperation* itsVNPOperation = nullptr;
    VNPRhapVariable* itsVNPRhapVariable = nullptr;
    bool isImplicit = false;
    std::string declaration;
};

bool ConsistencyCheck(const VNPRhapType* type);
VNPRhapType* CreateVNPRhapType(VNPRhapPackage* owner);
VNPRhapType* CreateVNPRhapType(VNPClass* owner);
VNPRhapType* CreateVNPRhapType(VNPOperation* owner);
VNPRhapType* CreateVNPRhapType(VNPRhapVariable* owner);

} // namespace VNPADT
