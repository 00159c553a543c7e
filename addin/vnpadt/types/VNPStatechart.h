// A behaviour diagram: a statechart, activity diagram or flowchart of a classifier or package, or
// the sub-statechart of a composite state. It owns one root composite state.
//
// Exactly one of the three owner links is set, by the constructor for that owner. The
// main-behaviour list names (without owning) the classifiers whose itsMainBehavior is this chart.
#pragma once

#include "VNPRhapModelElement.h"

#include <list>

namespace VNPADT {

class VNPStatechart : public VNPRhapModelElement {
public:
    // The kind of diagram; the texts are those written to XML.
    enum StatechartKind : std::int32_t { statechart = 0, activity_diagram = 1, flowchart = 2 };
    // "statechart", "activity_diagram", "flowchart"; null for any other value.
    static const char* getStatechartKindText(std::int32_t kind);

    explicit VNPStatechart(VNPRhapClassifier* owner);
    explicit VNPStatechart(VNPRhapPackage* owner);
    explicit VNPStatechart(VNPCompositeState* owner);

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
    ~VNPStatechart() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPCompositeState* getItsVNPCompositeState() const { return itsVNPCompositeState; }
    VNPRhapClassifier* getItsVNPRhapClassifier() const { return itsVNPRhapClassifier; }
    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    VNPCompositeState* getItsSubStatechart_back() const { return itsSubStatechart_back; }
    std::list<VNPRhapClassifier*>& getItsMainBehavior_back() { return itsMainBehavior_back; }
    const std::list<VNPRhapClassifier*>& getItsMainBehavior_back() const { return itsMainBehavior_back; }

    std::int32_t getStatechartKind() const { return kind; }
    // Marks the statechart modified, then stores the kind.
    bool setStatechartKind(std::int32_t value);
    // Releases and deletes the root state and clears the link; false when there is none.
    bool deleteItsVNPCompositeState();

protected:
    friend VNPCompositeState* CreateVNPCompositeState(VNPStatechart* owner);

    VNPRhapClassifier* itsVNPRhapClassifier = nullptr;
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPCompositeState* itsSubStatechart_back = nullptr;
    VNPCompositeState* itsVNPCompositeState = nullptr;
    std::list<VNPRhapClassifier*> itsMainBehavior_back;
    std::int32_t kind = statechart;
};

bool ConsistencyCheck(const VNPStatechart* statechart);
// Appends the chart to the classifier's behavioural diagrams; the first one becomes its main
// behaviour.
VNPStatechart* CreateVNPStatechart(VNPRhapClassifier* owner);
VNPStatechart* CreateVNPStatechart(VNPRhapPackage* owner);
// The state's sub-statechart; null (after a report) when the state already has one.
VNPStatechart* CreateVNPStatechart(VNPCompositeState* owner);

} // namespace VNPADT
