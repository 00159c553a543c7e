// Configurations, components and their files.
#include "host_element.h"
#include "host_internal.h"

#include "win_path.h"

#include <cstdlib>

namespace qmxhost {

namespace {

// A path that starts with '/' stands as it is; any other, the empty one included, is handed to
// path_join with the folder as its base.
std::string absoluteIn(const std::string& folder, const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    return qmxwin::path_join(folder, path);
}

// The choice rests on whether the attribute is present, not on what it holds, so callers need no
// check of their own for a missing value.
std::string orDefault(const HostElement& e, const char* key, const char* fallback) {
    return e.hasAttribute(key) ? e.attribute(key) : std::string(fallback);
}

}  // namespace

// A missing project and an empty `directory` both end in the model folder. A relative `directory`
// is resolved against that folder: with the model in /m, "src" is joined to /m, while "/src" is
// used unchanged.
std::string HostElement::projectFolder() const {
    auto p = project();
    std::string own = p ? p->attribute("directory") : std::string();
    return own.empty() ? shared_->modelFolder : absoluteIn(shared_->modelFolder, own);
}

// A `directory` given in the model is taken from the model file's folder; without one, a
// component's folder is its name in the project's folder, and a configuration's its name in the
// component's folder.
std::string HostElement::componentFolder() const {
    if (hasAttribute("directory"))
        return absoluteIn(shared_->modelFolder, attribute("directory"));
    return absoluteIn(projectFolder(), name_);
}

// Answers for a Component, and for a Configuration owned directly by a Component. Every other
// element gets an empty string, which getDirectory turns into RP_E_FAIL, so a new metaclass with a
// folder of its own must be let through here.
std::string HostElement::generatedFolder() const {
    if (metaClass_ == "Component")
        return componentFolder();
    auto component = owner();
    if (metaClass_ != "Configuration" || !component || component->metaClass() != "Component")
        return {};
    // The base is the model's folder even though the component has a folder too: with the model in
    // /m and the component in /m/c, a `directory` of "out" is joined to /m, not to /m/c.
    if (hasAttribute("directory"))
        return absoluteIn(shared_->modelFolder, attribute("directory"));
    return absoluteIn(component->componentFolder(), name_);
}

// With fullPath zero the answer is the unresolved `directory` or else the bare name, whatever the
// metaclass. Only the full form goes through generatedFolder and can fail for want of a folder.
RPStatus HostElement::getDirectory(int fullPath, std::string* folder) {
    HOST_ENTER("getDirectory", folder);
    if (!fullPath) {
        *folder = hasAttribute("directory") ? attribute("directory") : name_;
        return RP_S_OK;
    }
    *folder = generatedFolder();
    return folder->empty() ? RP_E_FAIL : RP_S_OK;
}

// The list is one unparsed string under the key "sources", the same key setAdditionalSources
// writes; splitting it is left to the caller.
RPStatus HostElement::getAdditionalSources(std::string* sources) {
    HOST_ENTER("getAdditionalSources", sources);
    *sources = attribute("sources");
    return RP_S_OK;
}

RPStatus HostElement::setAdditionalSources(const std::string& sources) {
    HOST_ENTER_NO_OUT("setAdditionalSources");
    setAttribute("sources", sources);
    note("setAdditionalSources", sources);
    return RP_S_OK;
}

RPStatus HostElement::getIncludePath(std::string* path) {
    HOST_ENTER("getIncludePath", path);
    *path = attribute("includePath");
    return RP_S_OK;
}

RPStatus HostElement::getInstrumentationType(std::string* mode) {
    HOST_ENTER("getInstrumentationType", mode);
    *mode = orDefault(*this, "instrumentation", "None");
    return RP_S_OK;
}

// An explicit `mainFile` wins. Otherwise the name is built from the direct owner: a configuration
// in a component named Pump gives "MainPump", and an element without an owner gives plain "Main".
RPStatus HostElement::getMainName(std::string* name) {
    HOST_ENTER("getMainName", name);
    auto component = owner();
    *name = hasAttribute("mainFile") ? attribute("mainFile")
                                      : "Main" + (component ? component->name() : std::string());
    return RP_S_OK;
}

// Looks one level up only. An owner of another metaclass, or none, gives a null component with
// RP_S_OK, so callers must test the pointer as well as the status.
RPStatus HostElement::getItsComponent(std::shared_ptr<IRPComponent>* component) {
    HOST_ENTER("getItsComponent", component);
    auto o = owner();
    *component = o && o->metaClass() == "Component" ? o->as<IRPComponent>() : nullptr;
    return RP_S_OK;
}

// Only the exact text "1" counts as on; "true" or "2" reads as 0. A missing attribute counts as
// on.
RPStatus HostElement::getGenerateActors(int* generate) {
    HOST_ENTER("getGenerateActors", generate);
    *generate = orDefault(*this, "generateActors", "1") == "1" ? 1 : 0;
    return RP_S_OK;
}

// A missing attribute gives 1, but text that doesn't begin with a number gives 0, because atoi
// returns 0 when it can convert nothing.
RPStatus HostElement::getCodeState(int* state) {
    HOST_ENTER("getCodeState", state);
    *state = std::atoi(orDefault(*this, "codeState", "1").c_str());
    return RP_S_OK;
}

RPStatus HostElement::getStatechartImplementation(std::string* implementation) {
    HOST_ENTER("getStatechartImplementation", implementation);
    *implementation = attribute("statechartImplementation");
    return RP_S_OK;
}

RPStatus HostElement::setTimeModel(const std::string& model) {
    HOST_ENTER_NO_OUT("setTimeModel");
    setAttribute("timeModel", model);
    note("setTimeModel", model);
    return RP_S_OK;
}

RPStatus HostElement::getLanguage(std::string* language) {
    HOST_ENTER("getLanguage", language);
    *language = orDefault(*this, "language", "C++");
    return RP_S_OK;
}

RPStatus HostElement::getBuildType(std::string* buildType) {
    HOST_ENTER("getBuildType", buildType);
    *buildType = orDefault(*this, "buildType", "Executable");
    return RP_S_OK;
}

// Only the component that owns the active configuration gets its scope. For any other element the
// collection is empty and the status is still RP_S_OK.
RPStatus HostElement::getScopeElements(RPCollectionPtr* elements) {
    HOST_ENTER("getScopeElements", elements);
    std::vector<HostElementPtr> items;
    auto active = shared_->activeConfiguration.lock();
    // The active configuration is held weakly, so it may be gone when locked, or still alive but
    // marked deleted; both count as no active configuration. The owner is compared by address, so
    // a component of the same name doesn't match.
    bool answered = active && !active->deleted() && active->owner().get() == this;
    // Zero means the whole model; any other number means the elements linked under "scope". With
    // no flag set the value is 1, so the explicit links are used.
    if (answered && std::atoi(orDefault(*this, "scopeflag", "1").c_str()) == 0) {
        // Every package, and every class and actor owned by a package.
        std::vector<HostElementPtr> all;
        if (auto p = project())
            p->collectDescendants(all);
        for (const auto& e : all) {
            if (e->metaClass() == "Package") {
                items.push_back(e);
                continue;
            }
            auto o = e->owner();
            // Classes and actors directly under the project count too. One nested in another class
            // is left out, since its owner is neither a Package nor a Project.
            if ((e->metaClass() == "Class" || e->metaClass() == "Actor") && o &&
                (o->metaClass() == "Package" || o->metaClass() == "Project"))
                items.push_back(e);
        }
    } else if (answered) {
        items = linksOf("scope");
    }
    *elements = makeCollection(shared_, items);
    return RP_S_OK;
}

RPStatus HostElement::getScopeFlag(int* flag) {
    HOST_ENTER("getScopeFlag", flag);
    *flag = std::atoi(orDefault(*this, "scopeflag", "1").c_str());
    return RP_S_OK;
}

// Any int is accepted and stored as decimal text, which getScopeFlag reads back with atoi.
// getScopeElements tells only zero from non-zero, so 1 and 5 select the same scope.
RPStatus HostElement::setScopeFlag(int flag) {
    HOST_ENTER_NO_OUT("setScopeFlag");
    setAttribute("scopeflag", std::to_string(flag));
    note("setScopeFlag", std::to_string(flag));
    return RP_S_OK;
}

// The name comes from the element passed in, not from this one, and carries no folder. For a class
// Pump without a `file` attribute, header 1 gives "Pump.h" and header 0 gives "Pump.cpp". A
// deleted element is answered with RP_E_POINTER, just like one that can't be resolved.
RPStatus HostElement::getFileName(const RPModelElementPtr& element, int header,
                                  std::string* name) {
    HOST_ENTER("getFileName", name);
    auto target = hostElementOf(element);
    if (!target || target->deleted())
        return RP_E_POINTER;
    std::string base = target->hasAttribute("file") ? target->attribute("file") : target->name();
    *name = base + (header ? ".h" : ".cpp");
    return RP_S_OK;
}

RPStatus HostElement::getFileType(std::string* kind) {
    HOST_ENTER("getFileType", kind);
    *kind = orDefault(*this, "kind", "logical");
    return RP_S_OK;
}

RPStatus HostElement::getPath(std::string* path) {
    HOST_ENTER("getPath", path);
    *path = attribute("path");
    return RP_S_OK;
}

}  // namespace qmxhost
