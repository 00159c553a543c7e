// The facade object, project access and the accessors of single elements.
#include "QMX2RhapsodyInterface.h"

#include "QMX2RhapsodyInterface_internal.h"
#include "QMXAccessors.h"
#include "QMXMessageLog.h"

#include <cctype>

using namespace qmxfacade;

namespace {

// Process-wide: the host application (kept until the module is unloaded) and the stored project
// GUID (emptied by the facade's destructor).
std::mutex g_processMutex;
RPApplicationPtr g_application;
std::string g_projectGuid;

}  // namespace

namespace qmxfacade {

void LogError(const std::string& text, const char* function, int line) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH,
                                     kModule, function, line, kSourceFile,
                                     MessageVisibility::USER, 0));
}

// The leading :: is needed: an unqualified call would find this namespace's own three-argument
// function first and never reach the global one.
void ShowOrLogError(const std::string& text, const char* function, int line) {
    ::ShowOrLogError(text, kModule, function, line, kSourceFile);
}

}  // namespace qmxfacade

// ---- The object and its caches ------------------------------------------------------------------

QMX2RhapsodyInterface::QMX2RhapsodyInterface(RPApplicationPtr application) {
    if (!application) {
        // The application is process-wide: a facade made without one answers none, whatever an
        // earlier facade stored.
        std::lock_guard<std::mutex> lock(g_processMutex);
        g_application.reset();
        // Returning here leaves caches_ null, which is why ClearCaches and ValidateCacheOwner test
        // it before use.
        failed_ = true;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_processMutex);
        g_application = std::move(application);
    }
    caches_ = std::make_unique<Caches>();
}

// Only the GUID is dropped. The application stays stored, so destroying one facade does not take
// it from another, but the GUID is lost for all of them.
QMX2RhapsodyInterface::~QMX2RhapsodyInterface() {
    std::lock_guard<std::mutex> lock(g_processMutex);
    g_projectGuid.clear();
}

void QMX2RhapsodyInterface::ClearCaches() {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (caches_)
        caches_->clear();
}

// Keeps the cached lists while the component stays the same and empties them all, the project-wide
// ones included, when it changes. It calls clear() on the caches directly because the caller
// already holds cacheMutex_; going through ClearCaches would lock that non-recursive mutex a
// second time.
void QMX2RhapsodyInterface::ValidateCacheOwner(const RPComponentPtr& component) {
    if (!caches_)
        return;
    if (Identity(component) == Identity(caches_->owner))
        return;
    // Clearing also releases the owner, so the new owner has to be stored afterwards.
    caches_->clear();
    caches_->owner = component;
}

// ---- Application and project ----------------------------------------------------------------------

RPApplicationPtr QMX2RhapsodyInterface::GetApplication() {
    // The caller receives its own shared pointer, so the application stays alive for it even when
    // another facade replaces the stored one meanwhile.
    std::lock_guard<std::mutex> lock(g_processMutex);
    return g_application;
}

std::shared_ptr<IRPProject> QMX2RhapsodyInterface::GetActiveProject() {
    RPApplicationPtr application = GetApplication();
    if (!application)
        return nullptr;
    std::shared_ptr<IRPProject> project;
    if (RPFailed(application->activeProject(&project)))
        return nullptr;
    return project;
}

std::string QMX2RhapsodyInterface::GetProjectName() {
    auto project = GetActiveProject();
    if (!project)
        return {};
    return ReadText([&](std::string* t) { return project->getName(t); });
}

std::string QMX2RhapsodyInterface::GetProjectFile() {
    auto project = GetActiveProject();
    if (!project)
        return {};
    return ReadText([&](std::string* t) { return project->getFilename(t); });
}

std::string QMX2RhapsodyInterface::GetProjectLocation() {
    auto project = GetActiveProject();
    if (!project)
        return {};
    return ReadText([&](std::string* t) { return project->getCurrentDirectory(t); });
}

// Asks the host for the same folder as GetProjectLocation, but a missing project is an exception
// here instead of "". A host failure while reading is not turned into that exception.
std::string QMX2RhapsodyInterface::GetProjectDirectory() {
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    return ReadText([&](std::string* t) { return project->getCurrentDirectory(t); });
}

namespace {

// Gives the operations that cannot work without the host a pointer that is never null. Holding the
// result in a local also keeps the application alive through the calls that follow.
RPApplicationPtr RequireApplication(QMX2RhapsodyInterface& facade) {
    RPApplicationPtr application = facade.GetApplication();
    if (!application)
        ThrowPointer();
    return application;
}

}  // namespace

// With version V and build 7 the text is "V, build7". The separator is written even when a part
// could not be read and is empty.
std::string QMX2RhapsodyInterface::GetRhapsodyVersion() {
    RPApplicationPtr application = RequireApplication(*this);
    std::string build = ReadText([&](std::string* t) { return application->buildNo(t); });
    std::string version = ReadText([&](std::string* t) { return application->version(t); });
    return version + ", build" + build;
}

// Same two values as GetRhapsodyVersion but spelled "V , BuildNo.7", with a space before the
// comma, so the two texts are not interchangeable in comparisons.
std::string QMX2RhapsodyInterface::GetRhapsodyVersionBuildNo() {
    RPApplicationPtr application = RequireApplication(*this);
    std::string build = ReadText([&](std::string* t) { return application->buildNo(t); });
    std::string version = ReadText([&](std::string* t) { return application->version(t); });
    return version + " , BuildNo." + build;
}

std::string QMX2RhapsodyInterface::GetRhapsodyBuildNumber() {
    RPApplicationPtr application = RequireApplication(*this);
    return ReadText([&](std::string* t) { return application->buildNo(t); });
}

std::string QMX2RhapsodyInterface::GetStoredProjectGUID() {
    std::lock_guard<std::mutex> lock(g_processMutex);
    return g_projectGuid;
}

bool QMX2RhapsodyInterface::StoreProjectGUID() {
    // The GUID is read before the lock is taken: GetActiveProject goes through GetApplication,
    // which locks g_processMutex itself and would deadlock if it were already held here.
    std::string guid = GetGUID(GetActiveProject());
    std::lock_guard<std::mutex> lock(g_processMutex);
    // An empty GUID is stored too, so a failed attempt replaces what an earlier call kept.
    g_projectGuid = guid;
    return !guid.empty();
}

void QMX2RhapsodyInterface::LocateElement(RPModelElementPtr element) {
    // Tested before the application is required, so a null element is ignored quietly even where a
    // real one would throw.
    if (!element)
        return;
    RequireApplication(*this)->highLightElement(element);
}

RPModelElementPtr QMX2RhapsodyInterface::GetSelectedElement() {
    RPApplicationPtr application = RequireApplication(*this);
    RPModelElementPtr element;
    if (RPFailed(application->getSelectedElement(&element)))
        return nullptr;
    return element;
}

// ---- Accessors ------------------------------------------------------------------------------------

std::string QMX2RhapsodyInterface::GetName(RPModelElementPtr element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getName(t); });
}

std::string QMX2RhapsodyInterface::GetMetaClass(RPModelElementPtr element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getMetaClass(t); });
}

std::string QMX2RhapsodyInterface::GetFullPathName(RPModelElementPtr element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getFullPathName(t); });
}

std::string QMX2RhapsodyInterface::GetFullPathNameOf(std::shared_ptr<IRPClassifier> classifier) {
    return GetFullPathName(classifier);
}

std::string QMX2RhapsodyInterface::GetFullPathNameIn(RPModelElementPtr element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getFullPathNameIn(t); });
}

// Null stands for a null element, a host failure and the top of the model alike; loops that climb
// the owners end on it.
RPModelElementPtr QMX2RhapsodyInterface::GetOwner(RPModelElementPtr element) {
    if (!element)
        return nullptr;
    RPModelElementPtr owner;
    if (RPFailed(element->getOwner(&owner)))
        return nullptr;
    return owner;
}

std::shared_ptr<IRPPackage> QMX2RhapsodyInterface::GetOwningPackage(RPModelElementPtr element) {
    // Starts at the owner and climbs. For a class nested in class B of package P, B is passed over
    // because its metaclass is not exactly "Package", and P is returned. A host failure on the way
    // ends the climb with null.
    for (RPModelElementPtr owner = GetOwner(element); owner; owner = GetOwner(owner))
        if (GetMetaClass(owner) == "Package")
            return Query<IRPPackage>(owner);
    return nullptr;
}

std::string QMX2RhapsodyInterface::GetPropertyValue(RPModelElementPtr element,
                                                    const std::string& key) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getPropertyValue(key, t); });
}

std::string QMX2RhapsodyInterface::GetTagValue(std::shared_ptr<IRPTag> tag) {
    if (!tag)
        return {};
    return ReadText([&](std::string* t) { return tag->getValue(t); });
}

// A tag that is missing, unreadable or empty gives "" in each case, so the caller cannot tell
// these apart.
std::string QMX2RhapsodyInterface::GetTagValueByName(RPModelElementPtr element,
                                                     const std::string& tagName) {
    if (!element)
        return {};
    std::shared_ptr<IRPTag> tag;
    if (RPFailed(element->getTag(tagName, &tag)))
        return {};
    return GetTagValue(tag);
}

std::string QMX2RhapsodyInterface::GetVisibility(const RPModelElementPtr& element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getVisibility(t); });
}

// Works backwards from the operation's name: for each attribute it builds the mutator name that
// the property pattern would give and compares it, case included, with the name asked for.
std::shared_ptr<IRPAttribute> QMX2RhapsodyInterface::GetAttributeMutatorName(
    RPModelElementPtr classifier, const std::string& operationName) {
    auto cls = Query<IRPClassifier>(classifier);
    if (!cls)
        return nullptr;
    RPCollectionPtr attributes;
    if (RPFailed(cls->getAttributes(&attributes)))
        return nullptr;
    std::shared_ptr<IRPAttribute> found;
    ForEachItem(attributes, [&](const RPUnknownPtr& item) {
        // The visitor has no way to stop the iteration, so later items are skipped here and the
        // first match wins.
        if (found)
            return;
        auto attribute = Query<IRPAttribute>(item);
        if (!attribute)
            return;
        std::string name = GetName(attribute);
        std::string pattern = GetPropertyValue(attribute, "CG.Attribute.Mutator");
        // Only the text before the placeholder is used, followed by the attribute's name; anything
        // after it is ignored. Pattern "set$attribute" with attribute speed gives "setspeed", and
        // a pattern without the placeholder gives just "speed".
        std::size_t placeholder = pattern.find("$attribute");
        std::string mutator =
            (placeholder == std::string::npos ? std::string() : pattern.substr(0, placeholder)) +
            name;
        // The capitalising placeholder upper-cases the character where it starts; a position
        // beyond the built name upper-cases nothing.
        std::size_t capital = pattern.find("$attribute:c");
        // For "set$attribute:c" and speed both searches find position 3, the s of "setspeed", so
        // the result is "setSpeed". The cast to unsigned char is needed because toupper is
        // undefined for negative char values.
        if (capital != std::string::npos && capital < mutator.size())
            mutator[capital] = static_cast<char>(
                std::toupper(static_cast<unsigned char>(mutator[capital])));
        if (mutator == operationName)
            found = attribute;
    });
    return found;
}

bool QMX2RhapsodyInterface::UsesRhp5CompatibilityAPI(RPConfigurationPtr configuration) {
    // A null configuration or an unreadable property reads as "" and so counts as false.
    return GetPropertyValue(configuration, "CPP_CG.Framework.UseRhp5CompatibilityAPI") == "True";
}

// An element that does not offer the IRPVariable interface has no type to ask for and gives null,
// just as a host failure does.
RPModelElementPtr QMX2RhapsodyInterface::GetTypeElement(RPModelElementPtr variable) {
    auto typed = Query<IRPVariable>(variable);
    if (!typed)
        return nullptr;
    RPModelElementPtr type;
    if (RPFailed(typed->getType(&type)))
        return nullptr;
    return type;
}

// Looks only at the classifier's own collection. A collection that is not empty is not enough: at
// least one item must really offer the IRPEventReception interface. A host failure counts as
// having none.
bool QMX2RhapsodyInterface::HasEventReceptions(RPModelElementPtr classifier) {
    auto cls = Query<IRPClassifier>(classifier);
    if (!cls)
        return false;
    RPCollectionPtr receptions;
    if (RPFailed(cls->getEventReceptions(&receptions)))
        return false;
    bool any = false;
    ForEachItem(receptions, [&](const RPUnknownPtr& item) {
        // Testing the flag first spares the interface query for the items after the first hit.
        if (!any && Query<IRPEventReception>(item))
            any = true;
    });
    return any;
}
