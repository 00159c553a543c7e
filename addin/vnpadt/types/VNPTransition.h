// A transition of a statechart, owned by a composite state and running from a source vertex to a
// target vertex (neither owned; each end lists the transition while it is named).
#pragma once

#include "VNPRhapModelElement.h"

#include <string>

namespace VNPADT {

class VNPTransition : public VNPRhapModelElement {
public:
    explicit VNPTransition(VNPCompositeState* owner);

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
    ~VNPTransition() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPCompositeState* getItsVNPCompositeState() const { return itsVNPCompositeState; }
    VNPVertex* getItsToVertex() const { return itsToVertex; }
    // Moves the transition to the new target's itsToVertex_back; no modified mark. True when the
    // new target is not null.
    bool setItsToVertex(VNPVertex* vertex);
    VNPVertex* getItsFromVertex() const { return itsFromVertex; }
    bool setItsFromVertex(VNPVertex* vertex);

    const std::string& getHierarchicalName() const { return hierarchicalName; }
    // Marks the transition modified, then copies; false after an unexpected error.
    bool setHierarchicalName(const std::string& text);
    bool getIsDefaultTransition() const { return isDefaultTransition; }
    bool setIsDefaultTransition(bool value);
    bool getIsInternal() const { return isInternal; }
    bool setIsInternal(bool value);

    // Orderings of two transitions by hierarchical name (modes as in the name sort).
    static bool isHierarchicalNameLessIgnoringCase(const VNPTransition* a, const VNPTransition* b);
    static bool compareHierarchicalNames(const VNPTransition* a, const VNPTransition* b, std::int32_t mode);

protected:
    friend class VNPVertex;

    VNPCompositeState* itsVNPCompositeState;
    VNPVertex* itsToVertex = nullptr;
    VNPVertex* itsFromVertex = nullptr;
    std::string hierarchicalName;
    bool isDefaultTransition = false;
    bool isInternal = false;
};

bool ConsistencyCheck(const VNPTransition* transition);
VNPTransition* CreateVNPTransition(VNPCompositeState* owner);

} // namespace VNPADT
