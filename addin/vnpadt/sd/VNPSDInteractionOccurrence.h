// A reference from one sequence diagram to another (an interaction use), placed between a begin and
// an end location and over further locations, with a reference id that names it in the
// interaction-occurrence tree of an SD instance. It lies directly in a diagram or in an operand;
// exactly one of the two owner links is set.
#pragma once

#include "VNPSDItem.h"

#include <list>
#include <string>

namespace VNPADT {

class VNPSDInteractionOccurrence : public VNPSDItem {
public:
    explicit VNPSDInteractionOccurrence(VNPSD* owner);
    explicit VNPSDInteractionOccurrence(VNPSDOperand* owner);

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
    ~VNPSDInteractionOccurrence() override;
    void releaseOwnedElements() override;
    // Clears the begin and end links that are this location and unlinks it from the list.
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    VNPSDOperand* getItsVNPSDOperand_back() const { return itsVNPSDOperand_back; }
    VNPSD* getItsReferencedSD() const { return itsReferencedSD; }
    // Moves the occurrence to the new diagram's itsReferencedSD_back (appended without a duplicate
    // test); no modified mark. True when a diagram was given.
    bool setItsReferencedSD(VNPSD* sd);
    const std::string& getRefId() const { return refId; }
    // Marks the occurrence modified, then copies; false after an unexpected error.
    bool setRefId(const std::string& text);
    // The first "ref_<n>" that no occurrence of the occurrence's diagram (or of an operand of one
    // of its operators) uses.
    std::string createUniqueRefId();
    std::list<VNPSDInteractionOccurrenceTreeNode*>& getItsVNPSDInteractionOccurrenceTreeNode() {
        return itsVNPSDInteractionOccurrenceTreeNode;
    }
    // Marks the occurrence modified, clears the node's occurrence link and unlinks it.
    bool removeItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node);
    VNPSDLocation* getItsVNPSDLocationBegin() const { return itsVNPSDLocationBegin; }
    VNPSDLocation* getItsVNPSDLocationEnd() const { return itsVNPSDLocationEnd; }
    bool setItsVNPSDLocationBegin(VNPSDLocation* location);
    bool setItsVNPSDLocationEnd(VNPSDLocation* location);
    std::list<VNPSDLocation*>& getItsVNPSDLocation() { return itsVNPSDLocation; }
    const std::list<VNPSDLocation*>& getItsVNPSDLocation() const { return itsVNPSDLocation; }
    // Link or unlink a further location; false for null or a location already (not) in the list.
    bool addItsVNPSDLocation(VNPSDLocation* location);
    bool removeItsVNPSDLocation(VNPSDLocation* location);
    // The AUTOSAR abstraction when it is an interaction occurrence, else null.
    VNPSDInteractionOccurrence* getAutosarAbstractionAsInteractionOccurrence();
    // That abstraction, else the occurrence itself.
    VNPSDInteractionOccurrence* getAutosarAbstractionOrSelf();

protected:
    friend class VNPSDInteractionOccurrenceTreeNode;

    VNPSD* itsVNPSD = nullptr;
    VNPSDOperand* itsVNPSDOperand_back = nullptr;
    VNPSD* itsReferencedSD = nullptr;
    std::string refId;
    std::list<VNPSDInteractionOccurrenceTreeNode*> itsVNPSDInteractionOccurrenceTreeNode;
    VNPSDLocation* itsVNPSDLocationBegin = nullptr;
    VNPSDLocation* itsVNPSDLocationEnd = nullptr;
    std::list<VNPSDLocation*> itsVNPSDLocation;
};

// The occurrence of the diagram (or of a diagram it references) whose AUTOSAR abstraction is the
// given occurrence; the given occurrence when there is none.
VNPSDInteractionOccurrence* findConcreteInteractionOccurrence(VNPSDInteractionOccurrence* occurrence, VNPSD* sd);

bool ConsistencyCheck(const VNPSDInteractionOccurrence* occurrence);
VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSD* owner);
VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSDOperand* owner);

} // namespace VNPADT
