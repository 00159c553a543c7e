// The record of one test component class that receives in an SD instance's expansion; it collects
// that class's tree locations (not owned). Owned by the SD instance; the class lists the records
// that name it. A record with a root of its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <list>

namespace VNPADT {

class VNPLocationOfTestComponentClassInIOTN {
public:
    explicit VNPLocationOfTestComponentClassInIOTN(VNPSDInstance* owner);
    VNPLocationOfTestComponentClassInIOTN(const VNPLocationOfTestComponentClassInIOTN&) = delete;
    VNPLocationOfTestComponentClassInIOTN& operator=(const VNPLocationOfTestComponentClassInIOTN&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPLocationOfTestComponentClassInIOTN();
    virtual bool deleteFromOwner();
    virtual void releaseOwnedElements();

    bool isValid() const { return true; }

    VNPTestComponentClass* getItsVNPTestComponentClass() const { return itsVNPTestComponentClass; }
    // Moves the record to the new class's list (appended without a duplicate test); true when a
    // class was given.
    bool setItsVNPTestComponentClass(VNPTestComponentClass* tcc);
    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    std::list<VNPLocationInIOTN*>& getItsVNPLocationInIOTN() { return itsVNPLocationInIOTN; }
    // A new list of the tree locations whose lifeline belongs to the SD instance, in list order.
    std::list<VNPLocationInIOTN*> getItsVNPLocationInIOTNOfSDInstance(const VNPSDInstance* instance) const;

protected:
    friend class VNPLocationInIOTN;
    // A test component class clears the link of its locations when it is destroyed.
    friend class VNPTestComponentClass;

    VNPTestComponentClass* itsVNPTestComponentClass = nullptr;
    VNPSDInstance* itsVNPSDInstance;
    std::list<VNPLocationInIOTN*> itsVNPLocationInIOTN;
};

bool ConsistencyCheck(const VNPLocationOfTestComponentClassInIOTN* record);
VNPLocationOfTestComponentClassInIOTN* CreateVNPLocationOfTestComponentClassInIOTN(VNPSDInstance* owner);

} // namespace VNPADT
