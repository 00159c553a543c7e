// A composite state: owns its sub-states, the transitions of its level and at most one
// sub-statechart. A root composite state is owned by its statechart instead of a state.
#pragma once

#include "VNPState.h"

#include <vector>

namespace VNPADT {

class VNPCompositeState : public VNPState {
public:
    // A state nested in another composite state.
    explicit VNPCompositeState(VNPCompositeState* owner);
    // The root state of a statechart.
    explicit VNPCompositeState(VNPStatechart* owner);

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
    ~VNPCompositeState() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    bool getIsRootState() const { return isRootState; }
    // Marks the state modified, then stores the flag.
    bool setIsRootState(bool value);

    std::vector<VNPState*>& getItsVNPState() { return itsVNPState; }
    const std::vector<VNPState*>& getItsVNPState() const { return itsVNPState; }
    std::vector<VNPTransition*>& getItsVNPTransition() { return itsVNPTransition; }
    const std::vector<VNPTransition*>& getItsVNPTransition() const { return itsVNPTransition; }
    VNPStatechart* getItsSubStatechart() const { return itsSubStatechart; }
    // The statechart whose root this state is; null for a nested state.
    VNPStatechart* getItsVNPStatechart() const { return itsVNPStatechart; }

    // Remove, release and delete an owned element; false when the state does not own it.
    bool deleteItsVNPState(VNPState* state);
    bool deleteItsVNPTransition(VNPTransition* transition);
    bool deleteItsSubStatechart();

protected:
    friend VNPStatechart* CreateVNPStatechart(VNPCompositeState* owner);

    VNPStatechart* itsVNPStatechart = nullptr;
    VNPStatechart* itsSubStatechart = nullptr;
    std::vector<VNPState*> itsVNPState;
    std::vector<VNPTransition*> itsVNPTransition;
    bool isRootState = false;
};

bool ConsistencyCheck(const VNPCompositeState* state);
// The statechart's root state (replacing the link to a former root).
VNPCompositeState* CreateVNPCompositeState(VNPStatechart* owner);
VNPCompositeState* CreateVNPCompositeState(VNPCompositeState* owner);

} // namespace VNPADT
