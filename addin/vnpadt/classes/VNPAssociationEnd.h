// VNPAssociationEnd: one end of an association, owned by the class at this end. Links that
// instantiate the end and other ends that refer to it are kept in its back lists.
#pragma once

#include "VNPMultiplicity.h"
#include "VNPRhapModelElement.h"

namespace VNPADT {

// Forward links have a mirror entry on the target's side: in itsVNPAssociationEnd_back of the
// other end, or in the back list of the related class. Change them through the setters, which
// update both sides. The linked objects are not owned, and the destructor does not delete them.
class VNPAssociationEnd : public VNPRhapModelElement {
public:
    // Values run from 0 without gaps because getXml uses them as an index into
    // kAggregationKindLiterals and takes ak_composite as the upper limit. A new kind needs its
    // literal at the same position and a new limit there.
    enum AggregationKind : std::int32_t { ak_none = 0, ak_aggregate = 1, ak_composite = 2 };
    static constexpr const char* kAggregationKindLiterals[] = {"ak_none", "ak_aggregate", "ak_composite"};

    explicit VNPAssociationEnd(VNPClass* owner);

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
    ~VNPAssociationEnd() override;
    void releaseOwnedElements() override;

    bool isValid() const;
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPAssociationEnd* getItsVNPAssociationEnd() const { return itsVNPAssociationEnd; }
    bool setItsVNPAssociationEnd(VNPAssociationEnd* end);
    VNPClass* getItsRelatedClass() const { return itsRelatedClass; }
    bool setItsRelatedClass(VNPClass* relatedClass);
    // Hands out the list itself, so a change made through it does not update the matching forward
    // link.
    std::list<VNPAssociationEnd*>& getItsVNPAssociationEnd_back() { return itsVNPAssociationEnd_back; }
    std::list<VNPLink*>& getItsVNPAssociationEnd_1_back() { return itsVNPAssociationEnd_1_back; }
    std::list<VNPLink*>& getItsVNPAssociationEnd_2_back() { return itsVNPAssociationEnd_2_back; }
    AggregationKind getAggregationKind() const { return aggregationKind; }
    bool setAggregationKind(AggregationKind value);
    bool getIsNavigable() const { return isNavigable; }
    bool setIsNavigable(bool value);
    bool getIsRelationToWhole() const { return isRelationToWhole; }
    bool setIsRelationToWhole(bool value);
    const std::string& getMultiplicity() const { return multiplicity; }
    bool setMultiplicity(const std::string& text);
    // Parses the text again on each call, so the result follows the latest setMultiplicity.
    VNPMultiplicity getVNPMultiplicity();
    // The object that the end stands for.
    VNPInstance* getReferencedVNPInstance();
    std::string expandPropertyKeywords(const std::string& templateText);

    // A class clears its links from its back lists when it is destroyed.
    friend class VNPClass;

protected:
    // Set by the constructor and may be null; the owner queries then return null and
    // deleteFromOwner returns false.
    VNPClass* itsVNPClass;
    VNPAssociationEnd* itsVNPAssociationEnd = nullptr;
    VNPClass* itsRelatedClass = nullptr;
    std::list<VNPAssociationEnd*> itsVNPAssociationEnd_back;
    // The destructor calls clearItsVNPAssociationEnd_1 on the links in this list and
    // clearItsVNPAssociationEnd_2 on those in the next, so a link must be entered in the list that
    // matches its side.
    std::list<VNPLink*> itsVNPAssociationEnd_1_back;
    std::list<VNPLink*> itsVNPAssociationEnd_2_back;
    AggregationKind aggregationKind = ak_none;
    bool isNavigable = false;
    bool isRelationToWhole = false;
    std::string multiplicity;
};

VNPAssociationEnd* CreateVNPAssociationEnd(VNPClass* owner);
bool ConsistencyCheck(VNPAssociationEnd* end);

} // namespace VNPADT
