// An inheritance relation, owned by the specialized class and naming its base class.
//
// Setting the base keeps the class-level lists in step: the specialized class S lists B in
// itsSuperclass, and B lists S in itsSuperclass_back, exactly while at least one generalization
// owned by S names B (each pair once); B also lists every generalization that names it.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPClass;

class VNPRhapGeneralization : public VNPRhapModelElement {
public:
    explicit VNPRhapGeneralization(VNPClass* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPRhapGeneralization() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPClass* getItsVNPBaseClass() const { return itsVNPBaseClass; }
    // Marks the generalization modified and moves it to the new base; true when that is not null.
    bool setItsVNPBaseClass(VNPClass* baseClass);

    // A class clears its links from its back lists when it is destroyed.
    friend class VNPClass;

protected:
    // Takes this generalization out of its base's lists, and the pair out when no other names it.
    void detachFromBase();
    int countOthersNaming(const VNPClass* base) const;

    VNPClass* itsVNPClass;
    VNPClass* itsVNPBaseClass = nullptr;
};

// The number of generalizations of the class whose base class is the given one.
int countGeneralizationsWithBaseClass(const VNPClass* theClass, const VNPClass* baseClass);

bool ConsistencyCheck(const VNPRhapGeneralization* generalization);
VNPRhapGeneralization* CreateVNPRhapGeneralization(VNPClass* owner);

} // namespace VNPADT
