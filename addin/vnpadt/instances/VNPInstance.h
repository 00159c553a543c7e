// VNPInstance: an object of the model: a part of a class or an object of a package. It may own one
// implicit class of its own (a test context, test component class, SUT class, interface or flow
// spec).
#pragma once

#include "VNPRhapInstance.h"
#include <map>

namespace VNPADT {

class VNPInstance : public VNPRhapInstance {
public:
    enum InstanceKind : std::int32_t { ik_object = 0, ik_file = 1 };
    static constexpr const char* kInstanceKindLiterals[] = {"object", "file"};
    
    explicit VNPInstance(VNPClass* owner);
    explicit VNPInstance(VNPRhapPackage* owner);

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
    ~VNPInstance() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPRhapInstance::isValid() && VNPRhapModelElement::isValid(); }
    VNPClass* getItsPart_back() const { return itsPart_back; }
    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    bool isOwnedByPackage() const { return itsVNPRhapPackage != nullptr; }
    VNPClass* getItsOwnedVNPClass() const { return itsOwnedVNPClass; }
    bool deleteItsOwnedVNPClass();
    // Stores the implicit class; used by the create-or-get factories of the class kinds.
    void setItsOwnedVNPClassLink(VNPClass* cls) { itsOwnedVNPClass = cls; }
    std::int32_t getInstanceKind() const { return instanceKind; }
    bool setInstanceKind(std::int32_t value);
    VNPOperation* getItsPartConstructor() const { return itsPartConstructor; }
    bool setItsPartConstructor(VNPOperation* operation);
    std::string getConstructorInitializer(const std::string& key) const;
    bool setConstructorInitializer(const std::string& key, const std::string& text);
    VNPClass* findDependedOnVNPClass();
    VNPInstance* findDependedOnPartInstance();

    // An operation clears this element's link to it when the operation is destroyed.
    friend class VNPOperation;

protected:
    VNPClass* itsPart_back = nullptr;
    VNPClass* itsOwnedVNPClass = nullptr;
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    std::int32_t instanceKind = ik_object;
    VNPOperation* itsPartConstructor = nullptr;
    std::map<std::string, std::string> constructorInitializers;
};

VNPInstance* CreateVNPInstance(VNPClass* owner);
VNPInstance* CreateVNPInstance(VNPRhapPackage* owner);
bool ConsistencyCheck(const VNPInstance* instance);

} // namespace VNPADT
