// A sequence diagram (a test scenario of the test-execution product).
//
// It belongs to exactly one owner (package, operation, use case or class; the link is set by the
// constructor and never changes) and owns every item drawn on it, in creation order per kind. SD
// instances, interaction occurrences of other diagrams and decomposed instance lines know it
// without owning it; their link operations keep its three back lists.
#pragma once

#include "VNPRhapModelElement.h"

#include <list>
#include <set>
#include <string>
#include <vector>

namespace VNPADT {

class VNPSD : public VNPRhapModelElement {
public:
    VNPSD(VNPRhapPackage* owner, bool suppressModificationTracking);
    VNPSD(VNPOperation* owner, bool suppressModificationTracking);
    VNPSD(VNPRhapUseCase* owner, bool suppressModificationTracking);
    VNPSD(VNPClass* owner, bool suppressModificationTracking);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    // True when an owned item (or an annotation of the root) has exactly this name.
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSD() override;
    // Releases and deletes every owned item.
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    VNPOperation* getItsVNPOperation() const { return itsVNPOperation; }
    VNPRhapUseCase* getItsVNPRhapUseCase() const { return itsVNPRhapUseCase; }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }

    std::list<VNPSDInstance*>& getItsVNPSDInstance() { return itsVNPSDInstance; }
    const std::list<VNPSDInstance*>& getItsVNPSDInstance() const { return itsVNPSDInstance; }
    std::vector<VNPSDGeneralMessage*>& getItsVNPSDGeneralMessage() { return itsVNPSDGeneralMessage; }
    const std::vector<VNPSDGeneralMessage*>& getItsVNPSDGeneralMessage() const { return itsVNPSDGeneralMessage; }
    std::vector<VNPSDTimeInterval*>& getItsVNPSDTimeInterval() { return itsVNPSDTimeInterval; }
    const std::vector<VNPSDTimeInterval*>& getItsVNPSDTimeInterval() const { return itsVNPSDTimeInterval; }
    std::vector<VNPSDOperator*>& getItsVNPSDOperator() { return itsVNPSDOperator; }
    const std::vector<VNPSDOperator*>& getItsVNPSDOperator() const { return itsVNPSDOperator; }
    std::vector<VNPSDInteractionOccurrence*>& getItsVNPSDInteractionOccurrence() {
        return itsVNPSDInteractionOccurrence;
    }
    const std::vector<VNPSDInteractionOccurrence*>& getItsVNPSDInteractionOccurrence() const {
        return itsVNPSDInteractionOccurrence;
    }
    std::vector<VNPSDCondition*>& getItsVNPSDCondition() { return itsVNPSDCondition; }
    const std::vector<VNPSDCondition*>& getItsVNPSDCondition() const { return itsVNPSDCondition; }
    std::vector<VNPUninterpretedSDItem*>& getItsVNPUninterpretedSDItem() { return itsVNPUninterpretedSDItem; }
    const std::vector<VNPUninterpretedSDItem*>& getItsVNPUninterpretedSDItem() const {
        return itsVNPUninterpretedSDItem;
    }
    std::vector<VNPSDInstLine*>& getItsVNPSDInstLine() { return itsVNPSDInstLine; }
    const std::vector<VNPSDInstLine*>& getItsVNPSDInstLine() const { return itsVNPSDInstLine; }
    std::vector<VNPSDLocation*>& getItsVNPSDLocation() { return itsVNPSDLocation; }
    const std::vector<VNPSDLocation*>& getItsVNPSDLocation() const { return itsVNPSDLocation; }
    std::list<VNPSDInteractionOccurrence*>& getItsReferencedSD_back() { return itsReferencedSD_back; }
    const std::list<VNPSDInteractionOccurrence*>& getItsReferencedSD_back() const { return itsReferencedSD_back; }
    std::list<VNPSDInstLine*>& getItsDecomposition_back() { return itsDecomposition_back; }
    const std::list<VNPSDInstLine*>& getItsDecomposition_back() const { return itsDecomposition_back; }

    const std::string& getActivationCondition() const { return activationCondition; }
    const std::string& getAvailableParameter() const { return availableParameter; }
    // The setters mark the diagram modified first.
    bool setActivationCondition(const std::string& text);
    bool setAvailableParameter(const std::string& text);
    bool getNotSupported() const { return notSupported; }
    bool setNotSupported(bool value);

    // Remove, release and delete an owned item; false when the diagram does not own it.
    bool deleteItsVNPSDInstLine(VNPSDInstLine* line);
    bool deleteItsVNPSDLocation(VNPSDLocation* location);
    bool deleteItsVNPSDGeneralMessage(VNPSDGeneralMessage* message);
    bool deleteItsVNPSDTimeInterval(VNPSDTimeInterval* interval);
    bool deleteItsVNPSDOperator(VNPSDOperator* sdOperator);
    bool deleteItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence* occurrence);
    bool deleteItsVNPSDCondition(VNPSDCondition* condition);
    bool deleteItsVNPUninterpretedSDItem(VNPUninterpretedSDItem* item);
    // Unbinds an SD instance (it stays alive without diagram); false for null or an instance not
    // bound here.
    bool removeItsVNPSDInstance(VNPSDInstance* instance);

protected:
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPOperation* itsVNPOperation = nullptr;
    VNPRhapUseCase* itsVNPRhapUseCase = nullptr;
    VNPClass* itsVNPClass = nullptr;
    std::list<VNPSDInstance*> itsVNPSDInstance;
    std::vector<VNPSDGeneralMessage*> itsVNPSDGeneralMessage;
    std::vector<VNPSDTimeInterval*> itsVNPSDTimeInterval;
    std::vector<VNPSDOperator*> itsVNPSDOperator;
    std::vector<VNPSDInteractionOccurrence*> itsVNPSDInteractionOccurrence;
    std::vector<VNPSDCondition*> itsVNPSDCondition;
    std::vector<VNPUninterpretedSDItem*> itsVNPUninterpretedSDItem;
    std::vector<VNPSDInstLine*> itsVNPSDInstLine;
    std::vector<VNPSDLocation*> itsVNPSDLocation;
    std::list<VNPSDInteractionOccurrence*> itsReferencedSD_back;
    std::list<VNPSDInstLine*> itsDecomposition_back;
    std::string activationCondition;
    std::string availableParameter;
    bool notSupported = false;
};

// True (after reporting the first diagram met again) when the diagram reaches itself through the
// interaction occurrences of its own vector, directly or through referenced diagrams.
bool containsCyclicSDInteractionOccurrences(const VNPSD* sd);
// The search step: visited holds the diagrams on the path from the start to this one.
bool _containsCyclicSDInteractionOccurrences(const VNPSD* sd, std::set<const VNPSD*> visited);

bool ConsistencyCheck(const VNPSD* sd);
VNPSD* CreateVNPSD(VNPRhapPackage* owner, bool suppressModificationTracking);
VNPSD* CreateVNPSD(VNPOperation* owner, bool suppressModificationTracking);
VNPSD* CreateVNPSD(VNPRhapUseCase* owner, bool suppressModificationTracking);
VNPSD* CreateVNPSD(VNPClass* owner, bool suppressModificationTracking);

} // namespace VNPADT
