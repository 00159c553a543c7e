// VNPTestModel: the holder of a model's projects and of the GUID index (entries in the order they
// were added, at most one entry per GUID text). A root of its own: it is no model
// element and has its own set of virtual operations.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"
#include "VNPGUIDIndex.h"

#include <string>
#include <vector>

namespace VNPADT {

class VNPTestModel {
public:
    VNPTestModel();
    VNPTestModel(const VNPTestModel&) = delete;
    VNPTestModel& operator=(const VNPTestModel&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPTestModel();
    // Releases and deletes every project.
    virtual void releaseOwnedElements();

    bool isValid() const { return true; }
    std::vector<VNPRhapProject*>& getItsVNPRhapProject() { return itsVNPRhapProject; }
    VNPRhapProject* getItsActiveProject() const { return itsActiveProject; }
    bool setItsActiveProject(VNPRhapProject* project);
    // Forgets the active project without touching its back list (its destructor calls this).
    void clearItsActiveProjectLink() { itsActiveProject = nullptr; }
    bool getWriteLifelines() const { return writeLifelines; }
    bool setWriteLifelines(bool value) { writeLifelines = value; return true; }
    bool deleteItsVNPRhapProject(VNPRhapProject* project);
    // The GUID index; the elements' setGUID and release are its only writers.
    VNPGUIDIndex& getVNPRhapModelElement_map() { return VNPRhapModelElement_map; }

    // Frees a whole test model through its own virtual operations, whichever copy built it.
    static bool DeleteVNPTestProject(VNPTestModel* testModel);
    // The element of the first index entry whose GUID equals the text exactly, or null.
    VNPRhapModelElement* getElementByGUID(const std::string& guid) { return VNPRhapModelElement_map.find(guid); }

protected:
    std::vector<VNPRhapProject*> itsVNPRhapProject;
    VNPRhapProject* itsActiveProject = nullptr;
    bool writeLifelines = false;
    VNPGUIDIndex VNPRhapModelElement_map;
};

VNPTestModel* CreateVNPTestModel();
bool ConsistencyCheck(VNPTestModel* testModel);

} // namespace VNPADT
