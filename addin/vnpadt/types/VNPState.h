// A plain state of a statechart and the base of composite states; it owns its connectors.
#pragma once

#include "VNPVertex.h"

#include <vector>

namespace VNPADT {

class VNPState : public VNPVertex {
public:
    // A state inside a composite state.
    explicit VNPState(VNPCompositeState* owner);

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
    ~VNPState() override;
    void releaseOwnedElements() override;
    // The owning composite state.
    VNPState* getOwningState() override;
    // The statechart that contains the state.
    virtual VNPStatechart* getOwningVNPStatechart();

    bool isValid() const;

    VNPCompositeState* getItsVNPCompositeState() const { return itsVNPCompositeState; }
    std::vector<VNPConnector*>& getItsVNPConnector() { return itsVNPConnector; }
    const std::vector<VNPConnector*>& getItsVNPConnector() const { return itsVNPConnector; }
    // Removes, releases and deletes an owned connector; false when the state does not own it.
    bool deleteItsVNPConnector(VNPConnector* connector);

protected:
    // The root form, without owning state (a root composite state passes its statechart's flags).
    VNPState(bool suppressModificationTracking, bool isModifiable);

    std::vector<VNPConnector*> itsVNPConnector;
    VNPCompositeState* itsVNPCompositeState = nullptr;
};

bool ConsistencyCheck(const VNPState* state);
VNPState* CreateVNPState(VNPCompositeState* owner);

} // namespace VNPADT
