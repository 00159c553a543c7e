// VNPNavigatedObject: a navigation path resolved from a test context: the steps from the start
// element through parts and association ends, each with its index. An empty list of steps means
// that the path could not be resolved.
#pragma once

#include "VNPForward.h"
#include "VNPMultiplicity.h"
#include "VNPNavigationStep.h"

namespace VNPADT {

class VNPNavigatedObject {
public:
    struct Step {
        enum Kind : std::int32_t { start = 0, part = 1, associationEnd = 2 };

        VNPRhapModelElement* element;
        Kind kind;
        VNPIndex index;

        explicit Step(VNPRhapModelElement* startElement) : element(startElement), kind(start), index() {}
        Step(VNPInstance* instance, const VNPIndex& index);
        Step(VNPAssociationEnd* end, const VNPIndex& index);

        Kind getKind() const { return kind; }
        VNPRhapModelElement* getElement() const { return element; }
        VNPIndex getVNPIndex() const { return index; }
        bool operator==(const Step& other) const {
            return element == other.element && kind == other.kind && index == other.index;
        }
        bool operator<(const Step& other) const;
        VNPClass* getTargetVNPClass() const;
        VNPTestComponentClass* getTargetVNPTestComponentClass() const;
    };

    VNPNavigatedObject() = default;
    VNPNavigatedObject(VNPRhapModelElement* start, const VNPNavigationPath& path, bool indexZeroForAll,
                       bool singleAsIndexZero);

    std::list<Step>& getSteps() { return steps; }
    const std::list<Step>& getSteps() const { return steps; }
    bool isEmpty() const { return steps.empty(); }
    // Equal: as many steps, each with the same element, kind and index.
    bool operator==(const VNPNavigatedObject& other) const { return steps == other.steps; }
    // Fewer steps first; then step by step by element name without regard to case, then by index.
    bool operator<(const VNPNavigatedObject& other) const;
    VNPClass* getVNPClassOfBack() const;
    VNPTestComponentClass* getVNPTestComponentClassOfBack() const;
    VNPRhapModelElement* getVNPRhapModelElementOfBack() const;
    VNPInstance* getVNPInstanceOfBack() const;
    VNPIndex getVNPIndexOfBack() const;
    VNPMultiplicity getVNPMultiplicityOfBack() const;
    std::string getPathText() const;

protected:
    std::list<Step> steps;
};

// The steps that lead out of a class: its parts, those of its superclasses, then its association
// ends that are not of aggregation kind "ak_none".
std::list<VNPNavigatedObject::Step> getNavigationStepsOfClass(VNPClass* cls);

} // namespace VNPADT
