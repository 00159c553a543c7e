// An event point on an instance line of a sequence diagram, at which an item begins, ends or
// passes. The diagram's vector of locations is the order of events of the diagram.
#pragma once

#include "VNPRhapModelElement.h"

#include <list>

namespace VNPADT {

class VNPSDLocation : public VNPRhapModelElement {
public:
    explicit VNPSDLocation(VNPSD* owner);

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
    ~VNPSDLocation() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    VNPSDInstLine* getItsVNPSDInstLine() const { return itsVNPSDInstLine; }
    // Moves the location to the new line's list (once); false after an unexpected error.
    bool setItsVNPSDInstLine(VNPSDInstLine* line);
    // The item anchored here; set and cleared only by the items' own link operations.
    VNPSDItem* getItsVNPSDItem() const { return itsVNPSDItem; }
    void setItsVNPSDItemLink(VNPSDItem* item) { itsVNPSDItem = item; }
    std::list<VNPLocationInIOTN*>& getItsVNPLocationInIOTN() { return itsVNPLocationInIOTN; }
    // A new list of the tree locations whose lifeline belongs to the SD instance, in list order.
    std::list<VNPLocationInIOTN*> getItsVNPLocationInIOTNOfSDInstance(const VNPSDInstance* instance) const;
    // The lifeline last resolved for this location when caching was asked for. The lifeline lists
    // the location while it is cached, and clears the cache when it is destroyed.
    VNPLifeline* getCachedVNPLifeline() const { return cachedVNPLifeline; }
    void setCachedVNPLifeline(VNPLifeline* lifeline);

protected:
    friend class VNPSDInstLine;
    friend class VNPLifeline;

    VNPSD* itsVNPSD;
    VNPSDInstLine* itsVNPSDInstLine = nullptr;
    VNPSDItem* itsVNPSDItem = nullptr;
    std::list<VNPLocationInIOTN*> itsVNPLocationInIOTN;
    VNPLifeline* cachedVNPLifeline = nullptr;
};

bool ConsistencyCheck(const VNPSDLocation* location);
VNPSDLocation* CreateVNPSDLocation(VNPSD* owner);

} // namespace VNPADT
