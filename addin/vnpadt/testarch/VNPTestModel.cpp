/*
 * Manages the root object of a test model: its creation, its link to one active project, its XML
 * export, its consistency check and its destruction. The projects are held as raw pointers that
 * the model owns, while the active project is a two-sided link, with the model also listed in the
 * project's back list. Teardown therefore has two stages: releaseOwnedElements disposes of the
 * projects, then the destructor undoes a link that is still set. Functions with a catch-all
 * handler let VNPADTException pass to the caller and turn other exceptions into a report plus
 * false or null.
 */
#include "VNPTestModel.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPRhapProject.h"
#include "VNPXml.h"

#include <new>

namespace VNPADT {

namespace {
const char kVNPTestModelFile[] = "VNPTestModel.cpp";
} // namespace

VNPTestModel::VNPTestModel() = default;

VNPTestModel::~VNPTestModel() {
    // Without this the project's back list would keep a pointer to a destroyed model.
    if (itsActiveProject != nullptr)
        std::erase(itsActiveProject->getItsActiveProject_back(), this);
}

// A test model has no owner that could delete it: it frees itself as a whole.
bool VNPTestModel::deleteFromOwner() { return DeleteVNPTestProject(this); }

// Builds a detached tree that the caller must free or attach. The result is either complete or
// null, never a partial tree.
xmlNodePtr VNPTestModel::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPTestModel"));
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTestModelFile, __LINE__, "VNPADT::VNPTestModel::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The && chain stops at the first failed append, and the single exit below handles the
    // cleanup.
    bool ok = appendOwned(node, "VNPTestModel_itsVNPRhapProject", ordered(itsVNPRhapProject, sortChildren, byName),
                          sortChildren) &&
              appendRef(node, "VNPTestModel_itsActiveProject", itsActiveProject);
    if (ok) {
        xmlNodePtr role = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>("VNPTestModel_VNPRhapModelElement_map"),
                                      nullptr);
        ok = role != nullptr;
        // Index entries are written as GUID and id pairs that refer to elements, not as nested
        // elements. An empty index still yields the empty role node.
        for (auto entry = VNPRhapModelElement_map.begin(); ok && entry != VNPRhapModelElement_map.end(); ++entry) {
            xmlNodePtr ref = xmlNewChild(role, nullptr, reinterpret_cast<const xmlChar*>("Guid_Ref"), nullptr);
            ok = ref != nullptr && setXmlAttributeString(ref, "guid", &entry->guid) &&
                 setXmlAttributeCString(ref, "id", entry->element->getXmlId());
        }
    }
    if (!ok) {
        reportXmlLibraryError(kVNPTestModelFile, __LINE__, "VNPADT::VNPTestModel::getXml");
        // Frees the children already attached as well, so no part needs its own cleanup.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPTestModel::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestModel::getOwningVNPTestModel() { return this; }
std::int32_t VNPTestModel::getKind() const { return VNPKind::TestModel; }
bool VNPTestModel::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestModel; }

void VNPTestModel::releaseOwnedElements() { roles::releaseAll(itsVNPRhapProject); }

// Unlinks the old project before linking the new one, so setting the same project twice leaves one
// back-list entry. Passing null clears the link, yet returns false.
bool VNPTestModel::setItsActiveProject(VNPRhapProject* project) {
    if (itsActiveProject != nullptr)
        std::erase(itsActiveProject->getItsActiveProject_back(), this);
    itsActiveProject = project;
    if (project == nullptr)
        return false;
    project->getItsActiveProject_back().push_back(this);
    return true;
}

bool VNPTestModel::deleteItsVNPRhapProject(VNPRhapProject* project) {
    try {
        return roles::deleteOwned(itsVNPRhapProject, project);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestModelFile, __LINE__, "VNPADT::VNPTestModel::deleteItsVNPRhapProject");
        return false;
    }
}

// Both steps go through the model's own virtual operations, so a model built by the other copy of
// the library is freed by that copy's code.
bool VNPTestModel::DeleteVNPTestProject(VNPTestModel* testModel) {
    if (testModel == nullptr)
        return false;
    try {
        // Must come before the delete, because the destructor does not delete the projects in the
        // vector.
        testModel->releaseOwnedElements();
        delete testModel;
        // The catch-all below would otherwise swallow this exception and return a plain false.
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestModelFile, __LINE__, "VNPADT::VNPTestModel::DeleteVNPTestProject");
        return false;
    }
}

VNPTestModel* CreateVNPTestModel() {
    try {
        VNPTestModel* model = new VNPTestModel();
        if (!model->isValid()) {
            delete model;
            return nullptr;
        }
        return model;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(kVNPTestModelFile, __LINE__, "VNPADT::CreateVNPTestModel");
        return nullptr;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestModelFile, __LINE__, "VNPADT::CreateVNPTestModel");
        return nullptr;
    }
}

bool ConsistencyCheck(VNPTestModel* testModel) {
    try {
        if (testModel == nullptr) {
            reportNullParameter(kVNPTestModelFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestModel");
            return false;
        }
        bool result = true;
        if (testModel->getItsActiveProject() == nullptr) {
            reportInvalidMultiplicity(kVNPTestModelFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPTestModel::itsActiveProject");
            result = false;
        }
        // The call stands left of && so that each project is checked and reports its own problems
        // even after a failure. With no active project, result is already false, and two projects
        // would still both be checked.
        for (VNPRhapProject* project : testModel->getItsVNPRhapProject())
            result = ConsistencyCheck(project) && result;
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestModelFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
