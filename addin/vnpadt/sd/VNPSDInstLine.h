// An instance line of a sequence diagram: the class whose instance it shows (the class lists its
// lines), the locations on it in the order they were bound, the instance-line instances made for
// it inside test cases, and an optional decomposition diagram. Its name is a navigation path that
// starts at a test context (parseName).
#pragma once

#include "VNPNavigationStep.h"
#include "VNPRhapModelElement.h"

#include <list>

namespace VNPADT {

class VNPSDInstLine : public VNPRhapModelElement {
public:
    explicit VNPSDInstLine(VNPSD* owner);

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
    ~VNPSDInstLine() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    // Moves the line to the new class's list (once); false after an unexpected error.
    bool setItsVNPClass(VNPClass* theClass);
    std::list<VNPSDLocation*>& getItsVNPSDLocation() { return itsVNPSDLocation; }
    const std::list<VNPSDLocation*>& getItsVNPSDLocation() const { return itsVNPSDLocation; }
    std::list<VNPSDInstLineInstance*>& getItsVNPSDInstLineInstance() { return itsVNPSDInstLineInstance; }
    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    bool getHasMonitorTag() const { return hasMonitorTag; }
    // Marks the line modified, then stores the flag.
    bool setHasMonitorTag(bool value);
    VNPSD* getItsDecomposition() const { return itsDecomposition; }
    // Moves the line to the new diagram's decomposition back list; true when a diagram was given.
    bool setItsDecomposition(VNPSD* sd);
    // Unlink a location (record) from the line; false for null or one not in the list.
    bool removeItsVNPSDLocation(VNPSDLocation* location);
    bool removeItsVNPSDInstLineInstance(VNPSDInstLineInstance* record);

    // The line's name as a navigation path (after replacing parameter names with the SD instance's
    // values when one is given); an empty path when the name is not one.
    VNPNavigationPath parseName(VNPSDInstance* instance);

    // A class clears its links from its back lists when it is destroyed.
    friend class VNPClass;

protected:
    friend class VNPSDLocation;
    friend class VNPSDInstLineInstance;

    VNPClass* itsVNPClass = nullptr;
    std::list<VNPSDLocation*> itsVNPSDLocation;
    std::list<VNPSDInstLineInstance*> itsVNPSDInstLineInstance;
    VNPSD* itsVNPSD;
    bool hasMonitorTag = false;
    VNPSD* itsDecomposition = nullptr;
};

bool ConsistencyCheck(const VNPSDInstLine* line);
VNPSDInstLine* CreateVNPSDInstLine(VNPSD* owner);

} // namespace VNPADT
