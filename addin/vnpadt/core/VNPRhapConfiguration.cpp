/*
 * Implements a configuration that hangs under one component and carries three text settings.
 * Creation goes through runFactory, which is given an owner check, a constructor call and a step
 * that lists the new object in the component. Owner lookups are forwarded to the component without
 * a null check, so they need a configuration built with a real owner. The setters share one
 * guarded path that marks the element modified before the text changes. The destructor and the XML
 * output both use the back list of projects that have this configuration active.
 */
#include "VNPRhapConfiguration.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPRhapComponent.h"
#include "VNPRhapProject.h"
#include "VNPReports.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPRhapConfigurationFile[] = "VNPRhapConfiguration.cpp";

// __LINE__ is taken inside this helper, so the setters all pass the same line number; only the
// operation name tells them apart in a report.
template <class Op>
bool configurationGuarded(const char* operation, Op op) {
    return runGuarded(kVNPRhapConfigurationFile, __LINE__, operation, false, op);
}

} // namespace

// A null owner is tolerated here and gives an element that is not modifiable. The constructor does
// not enter the object in the owner's list; that is the factory's last step.
VNPRhapConfiguration::VNPRhapConfiguration(VNPRhapComponent* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapComponent(owner) {}

// A project whose active configuration this was is left without one.
VNPRhapConfiguration::~VNPRhapConfiguration() {
    // The back list is swapped into a local first, because clearing a project's active
    // configuration may change the member list, and that would upset a loop running over it.
    std::list<VNPRhapProject*> projects;
    projects.swap(itsActiveConfiguration_back);
    for (VNPRhapProject* project : projects)
        project->setItsActiveConfiguration(nullptr);
}

bool VNPRhapConfiguration::deleteFromOwner() { return itsVNPRhapComponent->deleteItsVNPRhapConfiguration(this); }

// Builds this class's element, puts the base class's element inside it and then adds references to
// the projects. The caller owns the returned node; on failure the partial tree is freed and null
// comes back.
xmlNodePtr VNPRhapConfiguration::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapConfiguration");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapConfigurationFile, __LINE__, "VNPADT::VNPRhapConfiguration::getXml");
        return nullptr;
    }
    // The chain stops at the first attribute that fails. This exit frees the node but, unlike the
    // others, makes no library error report of its own.
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeString(node, "directory", &directory) ||
        !setXmlAttributeString(node, "includePath", &includePath) ||
        !setXmlAttributeString(node, "library", &library)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    // Once xmlAddChild succeeds, node owns root, and freeing node frees both. Until then root is
    // separate and has to be freed by itself; xmlFreeNode accepts null, so a missing root needs no
    // extra test.
    bool ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    if (!ok)
        xmlFreeNode(root);
    ok = ok && appendRefs(node, "VNPRhapConfiguration_itsActiveConfiguration_back", itsActiveConfiguration_back);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapConfigurationFile, __LINE__, "VNPADT::VNPRhapConfiguration::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapConfiguration::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapConfiguration::getOwningVNPTestModel() { return itsVNPRhapComponent->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapConfiguration::getOwningVNPRhapProject() {
    return itsVNPRhapComponent->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPRhapConfiguration::getOwningVNPRhapPackage() {
    return itsVNPRhapComponent->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapConfiguration::getKind() const { return VNPKind::RhapConfiguration; }
bool VNPRhapConfiguration::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapConfiguration || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapConfiguration::getOwningVNPRhapUnit() { return itsVNPRhapComponent; }
VNPRhapModelElement* VNPRhapConfiguration::getOwner() { return itsVNPRhapComponent; }
void VNPRhapConfiguration::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

// Marks the element modified before assigning, so if the marking throws, the field keeps its old
// text. The setter's name is turned into the operation text, for example
// "VNPADT::VNPRhapConfiguration::setDirectory".
#define VNP_CONFIGURATION_SETTER(Setter, field)                                                         \
    bool VNPRhapConfiguration::Setter(const std::string& text) {                                       \
        return configurationGuarded("VNPADT::VNPRhapConfiguration::" #Setter, [&] {                                  \
            setIsModifiedLocally();                                                                    \
            field = text;                                                                              \
            return true;                                                                               \
        });                                                                                            \
    }
VNP_CONFIGURATION_SETTER(setDirectory, directory)
VNP_CONFIGURATION_SETTER(setIncludePath, includePath)
VNP_CONFIGURATION_SETTER(setLibrary, library)
#undef VNP_CONFIGURATION_SETTER

VNPRhapConfiguration* CreateVNPRhapConfiguration(VNPRhapComponent* component) {
    if (component == nullptr)
        return nullptr;
    return runFactory<VNPRhapConfiguration>(
        kVNPRhapConfigurationFile, __LINE__, "VNPADT::CreateVNPRhapConfiguration",
        [component] { requireModifiableOwner(component, kVNPRhapConfigurationFile, __LINE__, "VNPADT::CreateVNPRhapConfiguration"); },
        [component] { return new VNPRhapConfiguration(component); },
        [component](VNPRhapConfiguration* configuration) {
            component->getItsVNPRhapConfiguration().push_back(configuration);
        });
}

bool ConsistencyCheck(const VNPRhapConfiguration* configuration) {
    try {
        if (configuration == nullptr)
            reportNullParameter(kVNPRhapConfigurationFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapConfiguration");
        auto* element = static_cast<VNPRhapModelElement*>(const_cast<VNPRhapConfiguration*>(configuration));
        // The base check runs first, and the null test then forces false for a null configuration
        // whatever the base check answered.
        return ConsistencyCheck(vnp_cast<VNPRhapModelElement>(element)) && configuration != nullptr;
    } catch (const VNPADTException&) {
        // The program's own exceptions go on to the caller; other exceptions are reported below
        // and become false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapConfigurationFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
