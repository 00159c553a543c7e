// The common base of states and connectors: a node of a statechart that transitions enter and
// leave. A transition is in a vertex's itsToVertex_back (itsFromVertex_back) list exactly while it
// names the vertex as its target (source); the transitions' setters keep the lists.
#pragma once

#include "VNPRhapModelElement.h"

#include <list>
#include <string>

namespace VNPADT {

class VNPVertex : public VNPRhapModelElement {
public:
    VNPVertex(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    ~VNPVertex() override;
    void releaseOwnedElements() override;
    // The state that contains the vertex.
    virtual VNPState* getOwningState() = 0;

    bool isValid() const;

    const std::string& getLabel() const { return label; }
    // The text setters mark the vertex modified, then copy; false after an unexpected error.
    bool setLabel(const std::string& text);
    const std::string& getHierarchicalName() const { return hierarchicalName; }
    bool setHierarchicalName(const std::string& text);

    std::list<VNPTransition*>& getItsToVertex_back() { return itsToVertex_back; }
    const std::list<VNPTransition*>& getItsToVertex_back() const { return itsToVertex_back; }
    std::list<VNPTransition*>& getItsFromVertex_back() { return itsFromVertex_back; }
    const std::list<VNPTransition*>& getItsFromVertex_back() const { return itsFromVertex_back; }
    // Clear the transition's target (source) and take it out of the list; no modified mark.
    bool removeItsToVertex_back(VNPTransition* transition);
    bool removeItsFromVertex_back(VNPTransition* transition);

    // Orderings of two vertices by hierarchical name (modes as in the name sort).
    static bool isHierarchicalNameLessIgnoringCase(const VNPVertex* a, const VNPVertex* b);
    static bool compareHierarchicalNames(const VNPVertex* a, const VNPVertex* b, std::int32_t mode);

protected:
    std::string label;
    std::string hierarchicalName;
    std::list<VNPTransition*> itsToVertex_back;
    std::list<VNPTransition*> itsFromVertex_back;
};

bool ConsistencyCheck(const VNPVertex* vertex);

} // namespace VNPADT
