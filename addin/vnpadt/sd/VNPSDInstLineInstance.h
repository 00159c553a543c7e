// An instance line of a diagram bound into one SD instance, with the message instances that start
// or end on it (not owned; each names the record in its from or to link). A record with a root of
// its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <list>

namespace VNPADT {

class VNPSDInstLineInstance {
public:
    explicit VNPSDInstLineInstance(VNPSDInstance* owner);
    VNPSDInstLineInstance(const VNPSDInstLineInstance&) = delete;
    VNPSDInstLineInstance& operator=(const VNPSDInstLineInstance&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPSDInstLineInstance();
    virtual void releaseOwnedElements();

    bool isValid() const;

    VNPSDInstLine* getItsVNPSDInstLine() const { return itsVNPSDInstLine; }
    // Moves the record to the new line's list (once); false after an unexpected error.
    bool setItsVNPSDInstLine(VNPSDInstLine* line);
    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    std::list<VNPSDMessageInstance*>& getItsVNPSDInstLineInstanceFrom_back() {
        return itsVNPSDInstLineInstanceFrom_back;
    }
    std::list<VNPSDMessageInstance*>& getItsVNPSDInstLineInstanceTo_back() { return itsVNPSDInstLineInstanceTo_back; }

protected:
    friend class VNPSDInstLine;

    VNPSDInstLine* itsVNPSDInstLine = nullptr;
    VNPSDInstance* itsVNPSDInstance;
    std::list<VNPSDMessageInstance*> itsVNPSDInstLineInstanceFrom_back;
    std::list<VNPSDMessageInstance*> itsVNPSDInstLineInstanceTo_back;
};

bool ConsistencyCheck(const VNPSDInstLineInstance* record);
VNPSDInstLineInstance* CreateVNPSDInstLineInstance(VNPSDInstance* owner);

} // namespace VNPADT
