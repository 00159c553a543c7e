// A tree location: one receiving end of a general message met while expanding an SD instance,
// owned by the receiving lifeline, linked to the tree node it was met in (or to the SD instance at
// top level), to the diagram location and to the record of the receiving test component class, and
// numbered per test component class from 1. A record with a root of its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

namespace VNPADT {

class VNPLocationInIOTN {
public:
    explicit VNPLocationInIOTN(VNPLifeline* owner);
    VNPLocationInIOTN(const VNPLocationInIOTN&) = delete;
    VNPLocationInIOTN& operator=(const VNPLocationInIOTN&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPLocationInIOTN();
    virtual bool deleteFromOwner();
    virtual void releaseOwnedElements();

    bool isValid() const { return true; }

    VNPLifeline* getItsVNPLifeline() const { return itsVNPLifeline; }
    VNPSDInteractionOccurrenceTreeNode* getItsVNPSDInteractionOccurrenceTreeNode() const {
        return itsVNPSDInteractionOccurrenceTreeNode;
    }
    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    VNPSDLocation* getItsVNPSDLocation() const { return itsVNPSDLocation; }
    VNPLocationOfTestComponentClassInIOTN* getItsVNPLocationOfTestComponentClassInIOTN() const {
        return itsVNPLocationOfTestComponentClassInIOTN;
    }
    std::int32_t getIterations() const { return iterations; }
    bool setIterations(std::int32_t value) {
        iterations = value;
        return true;
    }
    // Each moves the location to the new target's location list (appended without a duplicate
    // test); no modified mark. True when a target was given.
    bool setItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node);
    bool setItsVNPSDInstance(VNPSDInstance* instance);
    bool setItsVNPSDLocation(VNPSDLocation* location);
    bool setItsVNPLocationOfTestComponentClassInIOTN(VNPLocationOfTestComponentClassInIOTN* record);

protected:
    friend class VNPSDInteractionOccurrenceTreeNode;
    friend class VNPSDInstance;
    friend class VNPSDLocation;
    friend class VNPLocationOfTestComponentClassInIOTN;

    VNPSDInteractionOccurrenceTreeNode* itsVNPSDInteractionOccurrenceTreeNode = nullptr;
    VNPSDInstance* itsVNPSDInstance = nullptr;
    VNPSDLocation* itsVNPSDLocation = nullptr;
    VNPLocationOfTestComponentClassInIOTN* itsVNPLocationOfTestComponentClassInIOTN = nullptr;
    std::int32_t iterations = 0;
    VNPLifeline* itsVNPLifeline;
};

bool ConsistencyCheck(const VNPLocationInIOTN* location);
VNPLocationInIOTN* CreateVNPLocationInIOTN(VNPLifeline* owner);

} // namespace VNPADT
