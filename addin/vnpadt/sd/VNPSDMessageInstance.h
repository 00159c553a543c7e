// A message bound in an SD instance: it ties one message to the two instance-line instances between
// which it runs and to the driver operation that sends it or the stub operation that answers it.
// None of the links owns its target; each target lists the record back. A record with a root of
// its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

namespace VNPADT {

class VNPSDMessageInstance {
public:
    explicit VNPSDMessageInstance(VNPSDInstance* owner);
    VNPSDMessageInstance(const VNPSDMessageInstance&) = delete;
    VNPSDMessageInstance& operator=(const VNPSDMessageInstance&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPSDMessageInstance();
    virtual void releaseOwnedElements();

    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    VNPSDMessage* getItsVNPSDMessage() const { return itsVNPSDMessage; }
    VNPDriverOperation* getItsVNPDriverOperation() const { return itsVNPDriverOperation; }
    VNPStubOperation* getItsVNPStubOperation() const { return itsVNPStubOperation; }
    VNPSDInstLineInstance* getItsVNPSDInstLineInstanceFrom() const { return itsVNPSDInstLineInstanceFrom; }
    VNPSDInstLineInstance* getItsVNPSDInstLineInstanceTo() const { return itsVNPSDInstLineInstanceTo; }
    // Moves the record to the new message's list (once); false after an unexpected error.
    bool setItsVNPSDMessage(VNPSDMessage* message);
    // Each moves the record to the new target's back list (appended without a duplicate test);
    // true when a target was given.
    bool setItsVNPDriverOperation(VNPDriverOperation* operation);
    bool setItsVNPStubOperation(VNPStubOperation* operation);
    bool setItsVNPSDInstLineInstanceFrom(VNPSDInstLineInstance* instance);
    bool setItsVNPSDInstLineInstanceTo(VNPSDInstLineInstance* instance);

protected:
    friend class VNPSDMessage;
    friend class VNPSDInstLineInstance;
    // A driver or stub operation clears the records' link to it when it is destroyed.
    friend class VNPDriverOperation;
    friend class VNPStubOperation;

    VNPSDInstance* itsVNPSDInstance;
    VNPSDMessage* itsVNPSDMessage = nullptr;
    VNPDriverOperation* itsVNPDriverOperation = nullptr;
    VNPStubOperation* itsVNPStubOperation = nullptr;
    VNPSDInstLineInstance* itsVNPSDInstLineInstanceFrom = nullptr;
    VNPSDInstLineInstance* itsVNPSDInstLineInstanceTo = nullptr;
};

bool ConsistencyCheck(const VNPSDMessageInstance* record);
VNPSDMessageInstance* CreateVNPSDMessageInstance(VNPSDInstance* owner);

} // namespace VNPADT
