// Configurations, components and their scope; code generation and build.
#include "QMX2RhapsodyInterface.h"

#include "QMX2RhapsodyInterface_internal.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "win_path.h"

#include <algorithm>
#include <cctype>

using namespace qmxfacade;

// ---- Settings of configurations and components --------------------------------------------------

RPComponentPtr QMX2RhapsodyInterface::GetItsComponent(RPConfigurationPtr configuration) {
    if (!configuration)
        return nullptr;
    RPComponentPtr component;
    // Null stands both for a missing configuration and for a refusal by the host; callers in this
    // code test the result for null and cannot tell the two apart.
    if (RPFailed(configuration->getItsComponent(&component)))
        return nullptr;
    return component;
}

std::string QMX2RhapsodyInterface::GetConfigurationDirectory(RPConfigurationPtr configuration) {
    if (!configuration)
        return {};
    return ReadText([&](std::string* t) { return configuration->getDirectory(1, t); });
}

std::string QMX2RhapsodyInterface::GetConfigurationIncludePath(RPConfigurationPtr configuration) {
    if (!configuration)
        return {};
    return ReadText([&](std::string* t) { return configuration->getIncludePath(t); });
}

std::string QMX2RhapsodyInterface::GetConfigurationAdditionalSources(
    RPConfigurationPtr configuration) {
    if (!configuration)
        return {};
    return ReadText([&](std::string* t) { return configuration->getAdditionalSources(t); });
}

// Turns the comma-separated include path into a list in which each entry ends with a semicolon,
// the last one too. With the path "../inc,,C:/lib" the first entry is joined to the
// configuration's directory, the empty one is dropped and "C:/lib;" is added as it stands.
std::string QMX2RhapsodyInterface::GetConfigurationIncludePathList(
    RPConfigurationPtr configuration) {
    std::string folder = GetConfigurationDirectory(configuration);
    std::string path = GetConfigurationIncludePath(configuration);
    std::string result;
    std::size_t start = 0;
    // When no comma is left, comma becomes the size and start one more than that, which ends the
    // loop. For "a,b" start runs 0, 2, 4 against a size of 3. An empty path takes one pass, whose
    // empty entry is skipped.
    while (start <= path.size()) {
        std::size_t comma = path.find(',', start);
        if (comma == std::string::npos)
            comma = path.size();
        std::string entry = path.substr(start, comma - start);
        start = comma + 1;
        if (entry.empty())
            continue;
        result += (entry[0] == '.' ? qmxwin::path_join(folder, entry) : entry) + ";";
    }
    return result;
}

// A null configuration is treated as an error here, while the neighbouring getters answer it with
// an empty text.
std::string QMX2RhapsodyInterface::GetMainFileName(RPConfigurationPtr configuration) {
    if (!configuration)
        ThrowPointer();
    return ReadText([&](std::string* t) { return configuration->getMainName(t); });
}

std::string QMX2RhapsodyInterface::GetInstrumentationMode(RPConfigurationPtr configuration) {
    if (!configuration)
        return {};
    std::string mode =
        ReadText([&](std::string* t) { return configuration->getInstrumentationType(t); });
    // Lower case lets callers compare the mode without regard to how the host spells it.
    return Lower(mode);
}

// The language is read from the owning component, so an empty answer can also mean that the
// component could not be found.
std::string QMX2RhapsodyInterface::GetComponentLanguage(RPConfigurationPtr configuration) {
    RPComponentPtr component = GetItsComponent(configuration);
    if (!component)
        return {};
    return ReadText([&](std::string* t) { return component->getLanguage(t); });
}

std::string QMX2RhapsodyInterface::GetComponentDirectory(RPComponentPtr component) {
    if (!component)
        return {};
    return ReadText([&](std::string* t) { return component->getDirectory(1, t); });
}

std::string QMX2RhapsodyInterface::GetComponentIncludePath(RPComponentPtr component) {
    if (!component)
        return {};
    return ReadText([&](std::string* t) { return component->getIncludePath(t); });
}

std::string QMX2RhapsodyInterface::GetComponentAdditionalSources(RPComponentPtr component) {
    if (!component)
        return {};
    return ReadText([&](std::string* t) { return component->getAdditionalSources(t); });
}

std::string QMX2RhapsodyInterface::GetComponentFileNames(RPComponentPtr component) {
    if (!component)
        return {};
    // The walk starts with no folder, so a file without an absolute path is named relative to the
    // component's top level.
    return CollectFileNames(component, "", nullptr);
}

namespace {

// An absolute path: "/..." here, or a drive path ("C:\..." or "C:/...").
bool IsAbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return true;
    // The length test protects the reads at index 1 and 2. "C:/" passes, while "C:" is too short
    // and "C:x" fails for lack of a slash after the colon.
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

}  // namespace

// Lists one level of files and calls itself for each folder found, handing down the path built so
// far. The files come from folderElement when it is a file element, otherwise from the component
// itself.
std::string QMX2RhapsodyInterface::CollectFileNames(const RPComponentPtr& component,
                                                    const std::string& folder,
                                                    const RPModelElementPtr& folderElement) {
    RPCollectionPtr files;
    if (auto folderFile = Query<IRPFile>(folderElement)) {
        if (RPFailed(folderFile->getFiles(&files)))
            files.reset();
    } else if (RPFailed(component->getFiles(&files))) {
        files.reset();
    }
    std::string result;
    // Separators go only between pieces, and empty pieces are skipped, so a folder that yields no
    // files leaves no doubled semicolon.
    auto append = [&](const std::string& piece) {
        if (piece.empty())
            return;
        if (!result.empty())
            result += ";";
        result += piece;
    };
    ForEachItem(files, [&](const RPUnknownPtr& item) {
        auto file = Query<IRPFile>(item);
        if (!file)
            return;
        std::string kind = ReadText([&](std::string* t) { return file->getFileType(t); });
        std::string path = Trim(ReadText([&](std::string* t) { return file->getPath(t); }), " \t");
        std::string name = GetName(file);
        std::string base;
        if (!path.empty()) {
            // An absolute path replaces the folder inherited from the caller, a relative one
            // extends it.
            base = IsAbsolutePath(path) ? path : qmxwin::path_join(folder, path);
            // The path of a folder already names the folder itself, whereas for a file it names
            // the place the file lies in. With the path "src", a folder gives "src" and a file
            // named Pump gives Pump inside "src".
            if (kind != "folder")
                base = qmxwin::path_join(base, name);
        } else {
            base = qmxwin::path_join(folder, name);
        }
        // The kinds are compared exactly, and a kind outside these four adds nothing. A logical
        // file stands for a pair: the base "gen/Pump" gives "gen/Pump.h;gen/Pump.cpp".
        if (kind == "specification")
            append(base + ".h");
        else if (kind == "implementation")
            append(base + ".cpp");
        else if (kind == "logical")
            append(base + ".h;" + base + ".cpp");
        else if (kind == "folder")
            append(CollectFileNames(component, base, file));
    });
    return result;
}

std::string QMX2RhapsodyInterface::GetElementFileName(RPComponentPtr component,
                                                      RPModelElementPtr element, int flag) {
    if (!component)
        ThrowPointer();
    return ReadText([&](std::string* t) { return component->getFileName(element, flag, t); });
}

// ---- The active configuration ---------------------------------------------------------------------

namespace {

// Makes the component (by its full path name) and then the configuration (by its name) active.
// Every step is tried; false when a text cannot be read or the host refuses a step.
bool MakeActive(const RPApplicationPtr& application, const RPComponentPtr& component,
                const RPConfigurationPtr& configuration) {
    // Starting from false makes an unreadable component path count as a failure without a branch
    // of its own.
    bool ok = false;
    std::string path;
    if (RPSucceeded(component->getFullPathName(&path)))
        ok = RPSucceeded(application->setComponent(path));
    std::string name;
    // The call stands to the left of && on purpose: with ok first, a refused component would
    // short-circuit the expression and the configuration would not be tried.
    if (RPSucceeded(configuration->getName(&name)))
        ok = RPSucceeded(application->setConfiguration(name)) && ok;
    else
        ok = false;
    return ok;
}

}  // namespace

// Takes no lock itself: the callers hold activationMutex_ around it, and since std::mutex is not
// recursive, locking here would deadlock them. False means that the component is missing or that a
// step of the switch failed.
bool QMX2RhapsodyInterface::ActivateConfiguration(const RPConfigurationPtr& configuration,
                                                  RPConfigurationPtr* previous) {
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    // The former configuration is handed out before the switch is attempted, so a caller can
    // restore it even when this method answers false. It is null when the host could not tell it.
    RPConfigurationPtr before;
    if (RPFailed(project->getActiveConfiguration(&before)))
        before.reset();
    *previous = before;
    RPComponentPtr component = GetItsComponent(configuration);
    if (!component)
        return false;
    RPApplicationPtr application = GetApplication();
    if (!application)
        ThrowPointer();
    return MakeActive(application, component, configuration);
}

RPConfigurationPtr QMX2RhapsodyInterface::SetActiveConfiguration(RPConfigurationPtr configuration) {
    // Waits for a running activate-act-restore sequence: a change made in its middle would be
    // undone by its restore, and the former configuration answered would be its temporary one.
    std::lock_guard<std::mutex> whole(activationMutex_);
    RPConfigurationPtr previous;
    // The outcome of the switch is not reported; the caller gets the configuration that was active
    // before, whether or not the new one took effect.
    ActivateConfiguration(configuration, &previous);
    return previous;
}

// Makes the former configuration active again when it goes out of scope, also when an error
// passes through; restore() does it at once and lets an error of the restoring pass on. Used with
// the activation lock held.
class QMX2RhapsodyInterface::ActiveConfigurationGuard {
public:
    ActiveConfigurationGuard(QMX2RhapsodyInterface& facade, RPConfigurationPtr previous)
        : facade_(facade), previous_(std::move(previous)) {}
    // A destructor is noexcept by default, so an error leaving it would end the program; hence the
    // catch around the activation.
    ~ActiveConfigurationGuard() {
        if (pending_) {
            try {
                activate();
            } catch (...) {
                // An error is already on its way out; the restoring one is dropped.
            }
        }
    }
    void restore() {
        // Cleared before activating, so that if the activation throws, the destructor does not
        // attempt the same restoring a second time.
        pending_ = false;
        activate();
    }
    // A copy would carry its own pending_ and restore the configuration twice, possibly after the
    // lock has been released.
    ActiveConfigurationGuard(const ActiveConfigurationGuard&) = delete;
    ActiveConfigurationGuard& operator=(const ActiveConfigurationGuard&) = delete;

private:
    void activate() {
        // ActivateConfiguration needs somewhere to put the configuration it replaces. When
        // previous_ is null, no component is found for it and the active configuration stays as it
        // is.
        RPConfigurationPtr ignored;
        facade_.ActivateConfiguration(previous_, &ignored);
    }

    QMX2RhapsodyInterface& facade_;
    RPConfigurationPtr previous_;
    bool pending_ = true;
};

// Runs visit over the component's scope elements while the given configuration is active. The
// visitor is called with activationMutex_ held, so it must not call a method that takes that lock.
// False means the query did not run; true with no visits means the scope was empty or could not be
// read.
template <class Visit>
bool QMX2RhapsodyInterface::RunScopeQuery(const RPConfigurationPtr& configuration,
                                          const RPComponentPtr& component, Visit&& visit) {
    if (!component)
        return false;
    std::lock_guard<std::mutex> whole(activationMutex_);
    RPConfigurationPtr previous;
    bool activated = ActivateConfiguration(configuration, &previous);
    // Declared after the lock and therefore destroyed before it, so a restoring caused by an error
    // in visit still happens under the lock.
    ActiveConfigurationGuard guard(*this, previous);
    if (!activated) {
        // A failed activation may have done half its work, for instance switched the component but
        // not the configuration, so it is undone as well.
        guard.restore();
        return false;
    }
    RPCollectionPtr scope;
    if (RPFailed(component->getScopeElements(&scope)))
        scope.reset();
    ForEachItem(scope, visit);
    // Called explicitly, because an error raised while restoring reaches the caller from here but
    // would be swallowed in the destructor.
    guard.restore();
    return true;
}

// ---- Scope lists ----------------------------------------------------------------------------------

void QMX2RhapsodyInterface::NestedClasses(const RPModelElementPtr& classifier, bool withClasses,
                                          bool withObjectClasses, bool recursive,
                                          std::vector<const void*>& path, QMXElementList& out) {
    // Adds the contents of one classifier to out, each element before its own contents, and calls
    // itself for deeper levels. Duplicates are kept, so callers that need a set have to filter.
    if (!classifier)
        return;
    RPCollectionPtr nested;
    if (RPFailed(classifier->getNestedElements(&nested)))
        return;
    // The path holds the classifiers from the starting one down to the current one, not everything
    // visited. A class reached through two branches is entered both times; only cycles are cut.
    path.push_back(Identity(classifier));
    auto onPath = [&](const RPModelElementPtr& e) {
        return std::find(path.begin(), path.end(), Identity(e)) != path.end();
    };
    ForEachItem(nested, [&](const RPUnknownPtr& item) {
        if (auto cls = Query<IRPClass>(item)) {
            RPModelElementPtr element = cls;
            if (withClasses)
                out.push_back(element);
            // An element already on the path is listed but not entered. If A contains B and B
            // contains A, the path is A, B when A turns up again, and the descent ends there.
            if (recursive && !onPath(element))
                NestedClasses(element, withClasses, withObjectClasses, recursive, path, out);
            return;
        }
        auto instance = Query<IRPInstance>(item);
        if (!instance)
            return;
        std::shared_ptr<IRPClassifier> of;
        if (RPFailed(instance->getOtherClass(&of)))
            of.reset();
        // Of the instances, only those whose metaclass is "Object" and whose class can be read are
        // considered.
        if (!of || GetMetaClass(instance) != "Object")
            return;
        RPModelElementPtr element = of;
        if (withObjectClasses)
            out.push_back(element);
        if (!recursive || onPath(element))
            return;
        // A part typed by its own classifier is not entered (their unit identifications match).
        auto unitOf = Query<IRPUnit>(of);
        auto unitX = Query<IRPUnit>(classifier);
        std::string idOf = unitOf ? ReadText([&](std::string* t) {
            return unitOf->getUnitIdentification(t);
        }) : std::string();
        std::string idX = unitX ? ReadText([&](std::string* t) {
            return unitX->getUnitIdentification(t);
        }) : std::string();
        // An identification stays empty when the classifier is not a unit. Two empty texts compare
        // equal, so in that case the class is listed but not entered.
        if (idOf != idX)
            NestedClasses(element, withClasses, withObjectClasses, recursive, path, out);
    });
    // Takes the current classifier off again, so that its siblings are checked only against their
    // own ancestors.
    path.pop_back();
}

QMXElementList QMX2RhapsodyInterface::GetNestedClasses(RPModelElementPtr classifier,
                                                       bool withClasses, bool withObjectClasses,
                                                       bool recursive) {
    QMXElementList out;
    std::vector<const void*> path;
    NestedClasses(classifier, withClasses, withObjectClasses, recursive, path, out);
    return out;
}

bool QMX2RhapsodyInterface::CollectScopeClasses(const RPConfigurationPtr& configuration,
                                                const RPComponentPtr& component, bool nested,
                                                QMXElementList& out) {
    // Results are gathered here first, so out stays untouched when the query does not run.
    QMXElementList working;
    bool ran = RunScopeQuery(configuration, component, [&](const RPUnknownPtr& item) {
        auto cls = Query<IRPClass>(item);
        if (!cls)
            return;
        working.push_back(cls);
        if (nested) {
            // Runs inside the visitor with activationMutex_ held, which works because the nested
            // walk does not take that lock.
            QMXElementList inner = GetNestedClasses(cls, true, true, true);
            working.insert(working.end(), inner.begin(), inner.end());
        }
    });
    if (!ran)
        return false;
    UniqueAppender result(out);
    for (const auto& element : working)
        if (Query<IRPClass>(element))
            result.add(element);
    return true;
}

// Answers from the cache when it holds classes, otherwise asks the host and stores the result. The
// lookup goes by component, so configurations of the same component share one list. An empty list
// counts as not filled, so a scope without classes is queried again on each call.
QMXElementList QMX2RhapsodyInterface::GetScopeClasses(RPConfigurationPtr configuration) {
    RPComponentPtr component = GetItsComponent(configuration);
    std::uint64_t generation = 0;
    {
        // The cache lock covers only this block. It is released before the host query, which takes
        // activationMutex_, so the two locks are not nested here and slow host calls do not block
        // readers of the cache.
        std::lock_guard<std::mutex> lock(cacheMutex_);
        ValidateCacheOwner(component);
        if (caches_ && !caches_->scopeClasses.empty())
            return caches_->scopeClasses;
        // Remembered in order to notice a change of the cache during the unlocked query. If 4 is
        // noted here and 5 is found afterwards, the result is returned but not stored.
        if (caches_)
            generation = caches_->generation;
    }
    QMXElementList result;
    if (!CollectScopeClasses(configuration, component, true, result))
        return {};
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Another thread may have changed the owner, cleared or filled the cache meanwhile.
    if (caches_ && caches_->scopeClasses.empty() && caches_->generation == generation &&
        Identity(caches_->owner) == Identity(component))
        caches_->scopeClasses = result;
    return result;
}

void QMX2RhapsodyInterface::AppendScopeClasses(RPConfigurationPtr configuration,
                                               QMXElementList& list, bool nested) {
    // Bypasses the cache and adds to the caller's list, which stays as it was when the query
    // cannot run.
    CollectScopeClasses(configuration, GetItsComponent(configuration), nested, list);
}

// Follows the same steps as GetScopeClasses: look up under the cache lock, query without it, then
// store only if owner and generation are unchanged. Packages inside a scope package are not
// searched for; only the scope's own entries count.
QMXElementList QMX2RhapsodyInterface::GetScopePackages(RPConfigurationPtr configuration) {
    RPComponentPtr component = GetItsComponent(configuration);
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        ValidateCacheOwner(component);
        if (caches_ && !caches_->scopePackages.empty())
            return caches_->scopePackages;
        if (caches_)
            generation = caches_->generation;
    }
    QMXElementList result;
    UniqueAppender packages(result);
    bool ran = RunScopeQuery(configuration, component, [&](const RPUnknownPtr& item) {
        if (auto package = Query<IRPPackage>(item))
            packages.add(package);
    });
    if (!ran)
        return {};
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (caches_ && caches_->scopePackages.empty() && caches_->generation == generation &&
        Identity(caches_->owner) == Identity(component))
        caches_->scopePackages = result;
    return result;
}

void QMX2RhapsodyInterface::GetScopeActors(RPConfigurationPtr configuration,
                                           QMXElementList& list) {
    UniqueAppender actors(list);
    // The result is not cached, and a query that cannot run leaves the caller's list unchanged.
    RunScopeQuery(configuration, GetItsComponent(configuration), [&](const RPUnknownPtr& item) {
        if (auto actor = Query<IRPActor>(item))
            actors.add(actor);
    });
}

QMX2RhapsodyInterface::ScopeElements QMX2RhapsodyInterface::GetComponentScopeElements(
    RPConfigurationPtr configuration) {
    ScopeElements answer;
    RPComponentPtr component = GetItsComponent(configuration);
    if (!component)
        return answer;
    int flag = 0;
    // A flag that cannot be read is treated like 0, so the answer is then the whole model rather
    // than an empty scope.
    if (RPFailed(component->getScopeFlag(&flag)))
        flag = 0;
    // No element list is needed in this case, so the active configuration is not touched and the
    // activation lock is not taken.
    if (flag == 0) {
        answer.allElements = true;
        return answer;
    }
    std::lock_guard<std::mutex> whole(activationMutex_);
    RPConfigurationPtr previous;
    ActivateConfiguration(configuration, &previous);
    ActiveConfigurationGuard guard(*this, previous);
    if (RPFailed(component->getScopeElements(&answer.elements)))
        answer.elements.reset();
    guard.restore();
    return answer;
}

// ---- Configuration lists --------------------------------------------------------------------------

QMXConfigurationList QMX2RhapsodyInterface::GetComponentConfigurations(RPComponentPtr component) {
    // Puts the component's own configurations first, then those of nested components at any depth.
    // A list the host refuses is left out and the rest is still returned.
    QMXConfigurationList list;
    if (!component)
        return list;
    RPCollectionPtr configurations;
    if (RPSucceeded(component->getConfigurations(&configurations)))
        ForEachItem(configurations, [&](const RPUnknownPtr& item) {
            if (auto configuration = Query<IRPConfiguration>(item))
                list.push_back(configuration);
        });
    RPCollectionPtr nested;
    if (RPSucceeded(component->getNestedComponents(&nested)))
        ForEachItem(nested, [&](const RPUnknownPtr& item) {
            if (auto inner = Query<IRPComponent>(item)) {
                QMXConfigurationList more = GetComponentConfigurations(inner);
                list.insert(list.end(), more.begin(), more.end());
            }
        });
    return list;
}

QMXConfigurationList QMX2RhapsodyInterface::GetExecutableConfigurations() {
    QMXConfigurationList list;
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    // Looks only at the components held directly by one package. Deeper packages need no recursion
    // here, because the recursive element list below delivers them one by one.
    auto visitPackage = [&](const std::shared_ptr<IRPPackage>& package) {
        RPCollectionPtr components;
        if (RPFailed(package->getComponents(&components)))
            return;
        ForEachItem(components, [&](const RPUnknownPtr& item) {
            auto component = Query<IRPComponent>(item);
            if (!component)
                return;
            std::string buildType =
                ReadText([&](std::string* t) { return component->getBuildType(t); });
            // The build type is tested on this component only. Configurations of components nested
            // in an executable one are added whatever their own build type, and a component of
            // another type is skipped together with its nested ones.
            if (!EqualsNoCase(buildType, "executable"))
                return;
            QMXConfigurationList more = GetComponentConfigurations(component);
            list.insert(list.end(), more.begin(), more.end());
        });
    };
    // The project holds the components of the model's top level; then every package.
    visitPackage(project);
    RPCollectionPtr elements;
    if (RPSucceeded(project->getNestedElementsRecursive(&elements)))
        ForEachItem(elements, [&](const RPUnknownPtr& item) {
            if (auto package = Query<IRPPackage>(item))
                visitPackage(package);
        });
    return list;
}

// ---- Code generation and build --------------------------------------------------------------------

bool QMX2RhapsodyInterface::GenerateOrBuild(const RPConfigurationPtr& configuration, bool flag,
                                            bool build) {
    if (!configuration)
        return false;
    // A unique_lock rather than a lock_guard, because it is released by hand before an error is
    // reported.
    std::unique_lock<std::mutex> whole(activationMutex_);
    RPApplicationPtr application = GetApplication();
    if (!application)
        ThrowPointer();
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    // Both former settings must be known before anything is switched, since without them the
    // restoring would be impossible. All the checks that throw come before the first change, so a
    // failure among them leaves the active configuration alone.
    RPComponentPtr previousComponent;
    if (RPFailed(project->getActiveComponent(&previousComponent)) || !previousComponent)
        ThrowPointer();
    RPConfigurationPtr previousConfiguration;
    if (RPFailed(project->getActiveConfiguration(&previousConfiguration)) ||
        !previousConfiguration)
        ThrowPointer();
    RPComponentPtr component = GetItsComponent(configuration);
    if (!component)
        ThrowPointer();

    // Restores the former component and configuration on every path, the host's answers unread.
    struct Restore {
        RPApplicationPtr application;
        RPComponentPtr component;
        RPConfigurationPtr configuration;
        bool pending = true;
        void operator()() {
            // Cleared first, so that an explicit call is not followed by a second restoring in the
            // destructor.
            pending = false;
            MakeActive(application, component, configuration);
        }
        ~Restore() {
            if (pending)
                (*this)();
        }
    } restore{application, previousComponent, previousConfiguration};

    // A path or name that cannot be read fails the call: the host would act on whatever is
    // active and the caller would take that for its configuration.
    bool ok = MakeActive(application, component, configuration);

    RPStatus done = build ? application->make()
                          : (flag ? application->regenerate() : application->generate());
    // The former settings come back before the outcome is judged, so they are restored after a
    // failed command too.
    restore();
    // Reporting may show a message, and other threads should not have to wait for the activation
    // lock until it is dismissed.
    whole.unlock();
    // Success needs both the switch and the command. If the configuration could not be activated,
    // the answer is false even when the command itself succeeded.
    ok = ok && RPSucceeded(done);
    if (!ok) {
        int id = build ? (flag ? 26005 : 26006) : (flag ? 26003 : 26004);
        ShowOrLogError(LoadMessage(id, "", "", "", GetName(configuration)),
                       build ? "Build" : "Generate", __LINE__);
    }
    return ok;
}

bool QMX2RhapsodyInterface::Generate(RPConfigurationPtr configuration, bool regenerate) {
    return GenerateOrBuild(configuration, regenerate, false);
}

bool QMX2RhapsodyInterface::Build(RPConfigurationPtr configuration, bool rebuild) {
    return GenerateOrBuild(configuration, rebuild, true);
}

std::string QMX2RhapsodyInterface::GetOMROOT() {
    RPApplicationPtr application = GetApplication();
    if (!application)
        ThrowPointer();
    std::string folder;
    if (RPSucceeded(application->getOMROOT(&folder)))
        return folder;
    ShowOrLogError(LoadMessage(26002), "GetOMROOT", __LINE__);
    // The empty text alone could also be a folder read successfully, so the failure is recorded in
    // a member as well.
    failed_ = true;
    return {};
}
