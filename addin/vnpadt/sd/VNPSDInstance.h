// A sequence diagram bound into a test case: a dependency (whose dependent element is the test
// case) owned by the test case's behaviour record.
//
// Besides the diagram link (not owned; the diagram lists the instance) it carries how the diagram
// is used (mode, order, iterations), a predecessor link that chains the instances of a test case,
// the driver and stub operations made for it, and the instantiated form of the diagram: parameter
// values, message instances, instance-line instances, lifelines (one per instance path, numbered
// from 1), records of the test component classes that receive, and the interaction-occurrence
// tree. The lifelines and the tree are built once, on request (expanded).
#pragma once

#include "VNPNavigatedObject.h"
#include "VNPRhapDependency.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace VNPADT {

class VNPSDInstance : public VNPRhapDependency {
public:
    // How the diagram is used; the texts are those written to XML.
    enum ModeKind : std::int32_t { mk_monitor = 0, mk_driver = 1, mk_blackbox = 2 };
    enum OrderKind : std::int32_t { ok_partial = 0, ok_linear = 1 };
    // "mk_monitor", "mk_driver", "mk_blackbox"; null for any other value.
    static const char* getModeKindText(std::int32_t mode);
    // "ok_partial", "ok_linear"; null for any other value.
    static const char* getOrderKindText(std::int32_t order);

    // A map from an element to a list of elements; the instance only holds and frees the two
    // optional maps.
    using ElementListMap = std::map<VNPRhapModelElement*, std::list<VNPRhapModelElement*>>;

    // Takes mode, order and iterations from the owning package of the record's test case
    // (mk_monitor, ok_linear and 1 without one) and makes the test case its dependent element.
    explicit VNPSDInstance(VNPTestCaseBehaviorSD* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDInstance() override;
    // Releases and deletes the instantiated records.
    void releaseOwnedElements() override;

    bool isValid() const;

    // ---- Links and containers ----
    VNPTestCaseBehaviorSD* getItsVNPTestCaseBehaviorSD() const { return itsVNPTestCaseBehaviorSD; }
    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    // Moves the instance to the new diagram's list (once); no modified mark.
    bool setItsVNPSD(VNPSD* sd);
    VNPSDInstance* getItsPredecessor() const { return itsPredecessor; }
    // Moves the instance to the new predecessor's back list; true when one was given.
    bool setItsPredecessor(VNPSDInstance* instance);
    std::list<VNPSDInstance*>& getItsPredecessor_back() { return itsPredecessor_back; }

    std::vector<VNPSDParameterValue*>& getItsVNPSDParameterValue() { return itsVNPSDParameterValue; }
    const std::vector<VNPSDParameterValue*>& getItsVNPSDParameterValue() const { return itsVNPSDParameterValue; }
    std::vector<VNPSDInstLineInstance*>& getItsVNPSDInstLineInstance() { return itsVNPSDInstLineInstance; }
    const std::vector<VNPSDInstLineInstance*>& getItsVNPSDInstLineInstance() const {
        return itsVNPSDInstLineInstance;
    }
    std::vector<VNPSDMessageInstance*>& getItsVNPSDMessageInstance() { return itsVNPSDMessageInstance; }
    const std::vector<VNPSDMessageInstance*>& getItsVNPSDMessageInstance() const { return itsVNPSDMessageInstance; }
    std::vector<VNPLifeline*>& getItsVNPLifeline() { return itsVNPLifeline; }
    const std::vector<VNPLifeline*>& getItsVNPLifeline() const { return itsVNPLifeline; }
    std::vector<VNPLocationOfTestComponentClassInIOTN*>& getItsVNPLocationOfTestComponentClassInIOTN() {
        return itsVNPLocationOfTestComponentClassInIOTN;
    }
    std::vector<VNPSDInteractionOccurrenceTreeNode*>& getItsVNPSDInteractionOccurrenceTreeNode() {
        return itsVNPSDInteractionOccurrenceTreeNode;
    }
    const std::vector<VNPSDInteractionOccurrenceTreeNode*>& getItsVNPSDInteractionOccurrenceTreeNode() const {
        return itsVNPSDInteractionOccurrenceTreeNode;
    }
    std::list<VNPDriverOperation*>& getItsVNPDriverOperation() { return itsVNPDriverOperation; }
    std::list<VNPStubOperation*>& getItsVNPStubOperation() { return itsVNPStubOperation; }
    std::list<VNPLocationInIOTN*>& getItsVNPLocationInIOTN() { return itsVNPLocationInIOTN; }

    // Remove, release and delete an owned record; false when the instance does not own it.
    bool deleteItsVNPSDParameterValue(VNPSDParameterValue* value);
    bool deleteItsVNPSDInstLineInstance(VNPSDInstLineInstance* record);
    bool deleteItsVNPSDMessageInstance(VNPSDMessageInstance* record);
    bool deleteItsVNPLifeline(VNPLifeline* lifeline);
    bool deleteItsVNPLocationOfTestComponentClassInIOTN(VNPLocationOfTestComponentClassInIOTN* record);
    bool deleteItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node);

    // ---- Values ----
    std::int32_t getMode() const { return mode; }
    std::int32_t getOrder() const { return order; }
    std::uint32_t getIterations() const { return iterations; }
    // The setters mark the instance modified first, then store the value unchanged.
    bool setMode(std::int32_t value);
    bool setOrder(std::int32_t value);
    bool setIterations(std::uint32_t value);
    bool getExpanded() const { return expanded; }
    std::int32_t getNextLifelineId() const { return nextLifelineId; }
    const std::set<VNPNavigatedObject>& getLifelinePaths() const { return lifelinePaths; }
    std::map<VNPTestComponentClass*, std::int32_t>& getLocationCounters() { return locationCounters; }

    // True when the bound diagram, or one it reaches, holds a message calling the item that
    // carries predefined stereotype 197.
    bool containsMarkedCallOf(VNPRhapInterfaceItem* item);

    // ---- Lifelines ----
    // The lifelines of an instance line and of the parts of its test component class.
    void createLifelinesForInstancePath(VNPSDInstLine* line);
    // The walk over a diagram and the diagrams it references; the first instance line found not
    // to fit in the test-component pass, or null.
    VNPSDInstLine* createLifelinesForSD(VNPSD* sd, bool testComponentPass);
    VNPSDInstLine* createLifelinesForInstLines(VNPSD* sd, bool testComponentPass);
    // The first lifeline whose instance path is the parsed path navigated from the test context.
    VNPLifeline* findVNPLifelineByPath(VNPNavigationPath path);
    VNPLifeline* getVNPLifelineOfInstLine(VNPSDInstLine* line);
    VNPTestComponentClass* getReachedVNPTestComponentClass(VNPSDInstLine* line, VNPRhapModelElement* start);
    VNPTestComponentClass* getVNPTestComponentClassOfInstLine(VNPSDInstLine* line);
    // The lifelines whose reached test component class is tcc, in instance-path order.
    std::vector<VNPLifeline*> getVNPLifelinesOfTestComponentClass(VNPTestComponentClass* tcc);
    // All lifelines, by the GUID of their reached test component class, then by instance path;
    // lifelines that reach no test component class last, by instance path.
    std::vector<VNPLifeline*> getVNPLifelinesSorted();
    // The lifeline on which an SD location lies; may throw the invalid-observer exception.
    VNPLifeline* resolveGBSUTObserverInstance(VNPSDLocation* sdLocation, bool useCache);

    // ---- Interaction-occurrence tree ----
    // Builds lifelines and tree once (for the given diagram, or the bound one when null).
    VNPSDInstLine* ensureExistanceOfLifelinesAndInteractionOccurrenceTree(bool* refIdsAssigned, VNPSD* sd);
    bool expandSDIntoTree(VNPSD* sd, VNPSDInteractionOccurrenceTreeNode* node);
    bool addInteractionOccurrenceTreeNode(VNPSDInteractionOccurrence* occurrence,
                                          VNPSDInteractionOccurrenceTreeNode* parent);
    VNPSDInteractionOccurrenceTreeNode* findRootVNPSDInteractionOccurrenceTreeNode(
        VNPSDInteractionOccurrence* occurrence);
    VNPLocationOfTestComponentClassInIOTN* findVNPLocationOfTestComponentClassInIOTN(VNPTestComponentClass* tcc);

protected:
    // The test context of the instance's test case, or null.
    VNPTestContext* getTestContext() const;
    // resolveGBSUTObserverInstance without the cache.
    VNPLifeline* resolveObserverLifeline(VNPSDLocation* sdLocation);

    friend VNPLifeline* CreateVNPLifeline(VNPSDInstance* owner, const VNPNavigatedObject& instancePath);
    // A diagram clears its SD instances' link to it when it is destroyed or unbinds them.
    friend class VNPSD;

    std::vector<VNPSDParameterValue*> itsVNPSDParameterValue;
    std::vector<VNPSDInstLineInstance*> itsVNPSDInstLineInstance;
    std::vector<VNPSDMessageInstance*> itsVNPSDMessageInstance;
    std::vector<VNPLifeline*> itsVNPLifeline;
    std::vector<VNPLocationOfTestComponentClassInIOTN*> itsVNPLocationOfTestComponentClassInIOTN;
    std::vector<VNPSDInteractionOccurrenceTreeNode*> itsVNPSDInteractionOccurrenceTreeNode;
    VNPTestCaseBehaviorSD* itsVNPTestCaseBehaviorSD;
    VNPSD* itsVNPSD = nullptr;
    VNPSDInstance* itsPredecessor = nullptr;
    std::list<VNPSDInstance*> itsPredecessor_back;
    std::list<VNPDriverOperation*> itsVNPDriverOperation;
    std::list<VNPStubOperation*> itsVNPStubOperation;
    std::list<VNPLocationInIOTN*> itsVNPLocationInIOTN;
    std::int32_t mode = mk_monitor;
    std::int32_t order = ok_linear;
    std::uint32_t iterations = 1;
    std::unique_ptr<ElementListMap> optionalMap1;
    std::unique_ptr<ElementListMap> optionalMap2;
    bool expanded = false;
    std::set<VNPNavigatedObject> lifelinePaths;
    std::int32_t nextLifelineId = 1;
    std::map<VNPTestComponentClass*, std::int32_t> locationCounters;
};

// The marked-call search over a diagram and the diagrams it references.
bool sdContainsMarkedCallOf(VNPSD* sd, VNPRhapInterfaceItem* item);
bool operatorContainsMarkedCallOf(VNPSDOperator* sdOperator, VNPRhapInterfaceItem* item);

bool ConsistencyCheck(const VNPSDInstance* instance);
VNPSDInstance* CreateVNPSDInstance(VNPTestCaseBehaviorSD* owner);

} // namespace VNPADT
