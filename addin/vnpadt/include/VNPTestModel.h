// VNPTestModel: the holder of a model's projects and of the GUID index (a singly linked list of
// entries, appended at its end, at most one entry per GUID text). A root of its own: it is no model
// element and has its own set of virtual operations.
#pragma once

#include "VNPForward.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace VNPADT {

// One entry of the GUID index.
struct VNPGUIDIndexEntry {
    std::string guid;
    VNPRhapModelElement* element;
    VNPGUIDIndexEntry* next;
};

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
    bool getWriteLifelines() const { return writeLifelines; }
    bool setWriteLifelines(bool value) { writeLifelines = value; return true; }
    bool deleteItsVNPRhapProject(VNPRhapProject* project);
    // The first entry of the GUID index, or null; the entries follow in insertion order. Change the
    // index only through the three operations below, which keep its hash map in step.
    VNPGUIDIndexEntry* getVNPRhapModelElement_map() const { return VNPRhapModelElement_map; }
    // The entry of a GUID text, or null; found through the hash map, not by walking the list.
    VNPGUIDIndexEntry* findGUIDIndexEntry(const std::string& guid) const;
    // Appends an entry for a GUID that has none yet; false (and nothing added) when it has one.
    bool appendGUIDIndexEntry(const std::string& guid, VNPRhapModelElement* element);
    // Removes and frees the entry of a GUID; false when there is none.
    bool removeGUIDIndexEntry(const std::string& guid);

    // Frees a whole test model through its own virtual operations, whichever copy built it.
    static bool DeleteVNPTestProject(VNPTestModel* testModel);
    // The element of the first index entry whose GUID equals the text exactly, or null.
    VNPRhapModelElement* getElementByGUID(const std::string& guid);

protected:
    std::vector<VNPRhapProject*> itsVNPRhapProject;
    VNPRhapProject* itsActiveProject = nullptr;
    bool writeLifelines = false;
    VNPGUIDIndexEntry* VNPRhapModelElement_map = nullptr;

private:
    // The link that points at the last entry's successor (the head while the index is empty), and
    // for each GUID the link that points at its entry (the head or the previous entry's next).
    VNPGUIDIndexEntry** guidIndexTail = &VNPRhapModelElement_map;
    std::unordered_map<std::string, VNPGUIDIndexEntry**> guidIndexLinks;
};

VNPTestModel* CreateVNPTestModel();
bool ConsistencyCheck(VNPTestModel* testModel);

} // namespace VNPADT
