// The application object of the in-memory tool, and the model around it.
#include "host_model.h"
#include "host_internal.h"

#include "win_path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qmxhost {

namespace {

const char* const kPredefinedTypes[] = {
    "int",       "char",       "bool",        "double",         "float",          "void",
    "long",      "short",      "unsigned int", "unsigned char", "unsigned long",  "long long",
    "OMString",  "RhpString",  "RhpInteger",  "RhpReal",        "RhpBoolean",     "RhpCharacter",
    "RhpVoid",   "RhpAddress", "RhpPositive", "RhpUnlimitedNatural",
};

// Answers the application interface from the state in shared_, which HostModel changes through its
// own setters under the same mutex. Apart from QueryInterface, each operation opens with an Enter
// guard, which locks, counts the call and yields the status to return early with. The onBuild and
// onOutput callbacks run under that lock, so one that calls the host again on the same thread gets
// through only because the mutex is recursive.
class HostApplication final : public IRPApplication {
public:
    HostApplication(std::shared_ptr<HostShared> shared, std::shared_ptr<HostRoots> roots)
        : shared_(std::move(shared)), roots_(std::move(roots)) {}

    // Takes no lock and counts no call. The result shares ownership with the application object
    // through weakSelf, so the object lives as long as the returned pointer does; weakSelf must be
    // set before the first query, or the pointer would own nothing.
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        out->reset();
        if (iid == IRPApplication::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(weakSelf.lock(),
                                         static_cast<void*>(static_cast<IRPApplication*>(this)));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }

    RPStatus activeProject(std::shared_ptr<IRPProject>* project) override {
        Enter e(this, "activeProject", project);
        if (e.status != RP_S_OK)
            return e.status;
        // The project is held weakly here: after closeProject the call still succeeds but hands
        // out null, so callers must test the pointer as well as the status.
        auto p = shared_->project.lock();
        *project = p ? p->as<IRPProject>() : nullptr;
        return RP_S_OK;
    }
    RPStatus version(std::string* text) override {
        Enter e(this, "version", text);
        if (e.status != RP_S_OK)
            return e.status;
        *text = shared_->version;
        return RP_S_OK;
    }
    RPStatus buildNo(std::string* text) override {
        Enter e(this, "buildNo", text);
        if (e.status != RP_S_OK)
            return e.status;
        *text = shared_->buildNo;
        return RP_S_OK;
    }
    RPStatus language(std::string* text) override {
        Enter e(this, "language", text);
        if (e.status != RP_S_OK)
            return e.status;
        *text = shared_->language;
        return RP_S_OK;
    }
    RPStatus generate() override { return build("generate"); }
    RPStatus regenerate() override { return build("regenerate"); }
    RPStatus make() override { return build("make"); }

    RPStatus setComponent(const std::string& fullPathName) override {
        // The operation has no out-parameter; passing this, which is not null, keeps the guard
        // from answering RP_E_POINTER.
        Enter e(this, "setComponent", this);
        if (e.status != RP_S_OK)
            return e.status;
        // Recorded before the lookup, so a request that then fails also appears in the records,
        // while one refused by a fault does not.
        shared_->hooks.record("setComponent " + fullPathName);
        auto project = shared_->project.lock();
        if (!project)
            return RP_E_FAIL;
        std::vector<HostElementPtr> all;
        project->collectDescendants(all);
        for (const auto& c : all)
            if (c->metaClass() == "Component" && c->fullPath() == fullPathName) {
                shared_->activeComponent = c;
                // The active configuration always belongs to the active component.
                auto active = shared_->activeConfiguration.lock();
                if (!active || active->owner() != c) {
                    // A configuration of another component cannot stay active, so the first
                    // Configuration child takes its place. With Exe::Debug active, choosing a
                    // component Test that has Fast and Slow, in that order, makes Fast active. A
                    // component without configurations leaves none active, and build then answers
                    // RP_E_FAIL.
                    shared_->activeConfiguration.reset();
                    for (const auto& k : c->children())
                        if (k->metaClass() == "Configuration") {
                            shared_->activeConfiguration = k;
                            break;
                        }
                }
                return RP_S_OK;
            }
        return RP_E_FAIL;
    }
    // Looks for the plain name, not a path, and only among the direct children of the active
    // component, so setComponent has to come first when the configuration belongs to another one.
    // On failure the earlier configuration stays active.
    RPStatus setConfiguration(const std::string& name) override {
        Enter e(this, "setConfiguration", this);
        if (e.status != RP_S_OK)
            return e.status;
        shared_->hooks.record("setConfiguration " + name);
        auto component = shared_->activeComponent.lock();
        if (!component || component->deleted())
            return RP_E_FAIL;
        for (const auto& k : component->children())
            if (k->metaClass() == "Configuration" && k->name() == name) {
                shared_->activeConfiguration = k;
                return RP_S_OK;
            }
        return RP_E_FAIL;
    }
    RPStatus getSelectedElement(RPModelElementPtr* element) override {
        Enter e(this, "getSelectedElement", element);
        if (e.status != RP_S_OK)
            return e.status;
        // A selected element that has since been deleted is reported like no selection: RP_S_OK
        // with a null pointer.
        auto s = shared_->selected.lock();
        *element = s && !s->deleted() ? s->as<IRPModelElement>() : nullptr;
        return RP_S_OK;
    }
    RPStatus highLightElement(const RPModelElementPtr& element) override {
        Enter e(this, "highLightElement", element.get());
        if (e.status != RP_S_OK)
            return e.status;
        auto target = hostElementOf(element);
        if (!target || target->deleted())
            return RP_E_FAIL;
        shared_->hooks.record("highLightElement " + target->fullPath());
        return RP_S_OK;
    }
    RPStatus getOMROOT(std::string* folder) override {
        Enter e(this, "getOMROOT", folder);
        if (e.status != RP_S_OK)
            return e.status;
        // setOmroot sets this flag only for a folder that is not empty, so past this test root[0]
        // is a real character of the path.
        if (!shared_->hasOmroot) {
            folder->clear();
            return RP_E_FAIL;
        }
        // A relative root is taken from the model file's folder.
        const std::string& root = shared_->omroot;
        *folder = root[0] == '/' ? root : qmxwin::path_join(shared_->modelFolder, root);
        return RP_S_OK;
    }
    RPStatus writeToOutputWindow(const std::string& pane, const std::string& text) override {
        Enter e(this, "writeToOutputWindow", this);
        if (e.status != RP_S_OK)
            return e.status;
        shared_->output.emplace_back(pane, text);
        shared_->hooks.record("writeToOutputWindow " + pane + "|" + text);
        if (shared_->hooks.onOutput)
            shared_->hooks.onOutput(pane, text);
        return RP_S_OK;
    }
    RPStatus clearOutputWindow(const std::string& pane) override {
        Enter e(this, "clearOutputWindow", this);
        if (e.status != RP_S_OK)
            return e.status;
        shared_->output.clear();
        shared_->hooks.record("clearOutputWindow " + pane);
        return RP_S_OK;
    }

    // Weak, because a strong pointer to itself would keep the object alive for good. The HostModel
    // constructor fills it after make_shared, as no owner exists yet while the object's own
    // constructor runs.
    std::weak_ptr<HostApplication> weakSelf;

private:
    // Takes the lock, counts the call and answers a fault or a null out-parameter.
    struct Enter {
        // The call is counted first, then a fault goes before the null check. For example,
        // version(nullptr) counts once and answers RP_E_POINTER, unless a fault set for "version"
        // supplies its own failure status.
        template <class Out>
        Enter(HostApplication* app, const char* operation, const Out* out)
            : lock(app->shared_->mutex) {
            status = app->shared_->hooks.enter(operation, static_cast<IRPUnknown*>(app));
            if (status == RP_S_OK && out == nullptr)
                status = RP_E_POINTER;
        }
        // Held until the guard goes out of scope, so the guard must be a named local that lives
        // through the whole operation.
        std::lock_guard<std::recursive_mutex> lock;
        RPStatus status;
    };

    // Shared path of generate, regenerate and make. It refuses without an active configuration,
    // records the request and lets onBuild decide the status; the two generating operations then
    // check and copy the prepared sources, while make ends after onBuild.
    RPStatus build(const char* operation) {
        Enter e(this, operation, this);
        if (e.status != RP_S_OK)
            return e.status;
        auto configuration = shared_->activeConfiguration.lock();
        if (!configuration || configuration->deleted())
            return RP_E_FAIL;
        HostBuildRequest request;
        request.operation = operation;
        request.configuration = configuration->fullPath();
        request.folder = configuration->generatedFolder();
        shared_->hooks.record(std::string(operation) + " " + request.configuration);
        // Comes before the copy, so files that onBuild writes are replaced by prepared ones of the
        // same name. A failure status is returned as it is, with nothing copied and codeState
        // untouched.
        RPStatus status = shared_->hooks.onBuild ? shared_->hooks.onBuild(request) : RP_S_OK;
        if (RPSucceeded(status) && request.operation != "make") {
            if (configuration->hasAttribute("codeSource")) {
                // The check must precede the copy: a refusal leaves the generated folder as
                // onBuild left it, and codeState unchanged.
                const std::string refusal = checkCodeSource(*configuration);
                if (!refusal.empty()) {
                    shared_->output.emplace_back("Build", refusal);
                    shared_->hooks.record("writeToOutputWindow Build|" + refusal);
                    if (shared_->hooks.onOutput)
                        shared_->hooks.onOutput("Build", refusal);
                    return RP_E_FAIL;
                }
                copyCodeSource(configuration->attribute("codeSource"), request.folder);
            }
            // Set after a successful generate or regenerate, with or without a codeSource.
            // describe leaves this attribute out, so the write does not alter the digests that the
            // next check compares.
            configuration->setAttribute("codeState", "0");
        }
        return status;
    }

    std::string codeSourceFolder(const HostElement& configuration) const {
        std::string source = configuration.attribute("codeSource");
        // checkCodeSource appends ".inputs" to this path, so a closing slash has to go: "gen/"
        // would otherwise lead to "gen/.inputs" inside the folder instead of "gen.inputs" beside
        // it. A lone "/" is kept.
        while (source.size() > 1 && source.back() == '/')
            source.pop_back();
        return !source.empty() && source[0] == '/' ? source : qmxwin::path_join(shared_->modelFolder, source);
    }

    // The prepared sources answer only the model they were written for, recorded beside their
    // folder in "<folder>.inputs": one line "<element> <digest>" for the configuration and for
    // each element of its component's scope. A model that differs refuses the generation with a
    // line in the output window; prepared sources without a record are taken as they are. With
    // QMX_PREPARE_INPUTS set to a folder, the record of this model is written there
    // (qmxhost.inputs) and nothing is checked.
    std::string checkCodeSource(const HostElement& configuration) const {
        const std::string from = codeSourceFolder(configuration);
        const std::vector<std::pair<std::string, std::string>> given = modelInputs(configuration);
        if (const char* prepare = std::getenv("QMX_PREPARE_INPUTS")) {
            std::error_code ec;
            std::filesystem::create_directories(prepare, ec);
            std::ofstream out(qmxwin::path_join(prepare, "qmxhost.inputs"), std::ios::binary | std::ios::trunc);
            out << "# The model elements that the prepared sources were written for (written by qmxhost)\n";
            for (const auto& [name, digest] : given)
                out << name << ' ' << digest << '\n';
            return {};
        }
        std::ifstream in(from + ".inputs", std::ios::binary);
        if (!in)
            return {};
        std::vector<std::pair<std::string, std::string>> recorded;
        std::string line;
        while (std::getline(in, line)) {
            // Lets a record saved with CRLF line ends match; the carriage return would otherwise
            // become part of the digest.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            // Splits at the last space, since a path may itself contain spaces: "My Pkg::Motor D1"
            // gives "My Pkg::Motor" and "D1". A line without a space is taken whole as the name,
            // with an empty digest.
            const std::size_t space = line.rfind(' ');
            recorded.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
        }
        std::string differs;
        for (const auto& g : given) {
            auto it = std::find_if(recorded.begin(), recorded.end(), [&](const auto& r) { return r.first == g.first; });
            if (it == recorded.end() || it->second != g.second) {
                differs = g.first;
                break;
            }
        }
        // The loop above finds elements that are new or changed; this one, run only when that
        // found none, finds those recorded but no longer among the inputs. With A and B given and
        // A, B and C recorded, the first loop is content and this one reports C.
        for (std::size_t i = 0; differs.empty() && i < recorded.size(); ++i)
            if (std::none_of(given.begin(), given.end(), [&](const auto& g) { return g.first == recorded[i].first; }))
                differs = recorded[i].first;
        if (differs.empty())
            return {};
        return "qmxhost: no code generator runs here: the prepared sources " + from +
               " were written for another model (" + differs +
               " differs); prepare them for this one, see examples/road/README.md\n";
    }

    // The configuration and the elements of its component's scope, each with the digest of what
    // the code is generated from: metaclass, name, attributes, links, properties, stereotypes and
    // nested elements (a package's classes, actors, use cases and packages have files of their
    // own, and entries of their own when they are in the scope). Not the GUIDs, the code state or
    // where the code lies.
    std::vector<std::pair<std::string, std::string>> modelInputs(const HostElement& configuration) const {
        std::vector<std::pair<std::string, std::string>> inputs;
        std::string text;
        describe(configuration, false, text);
        inputs.emplace_back(configuration.fullPath(), makeGuid("inputs", text, 0));
        auto component = configuration.owner();
        if (!component)
            return inputs;
        std::vector<HostElementPtr> scope;
        // An absent flag counts as 1, the explicit scope. With 0, or text that atoi reads as 0,
        // the scope is the whole project: each package, and each class or actor directly in a
        // package or the project. Classes nested in other classes get no entry here, because
        // describe includes them in the text of their owner.
        if (std::atoi((component->hasAttribute("scopeflag") ? component->attribute("scopeflag") : "1").c_str()) == 0) {
            std::vector<HostElementPtr> all;
            if (auto project = shared_->project.lock())
                project->collectDescendants(all);
            for (const auto& e : all) {
                auto o = e->owner();
                if (e->metaClass() == "Package" ||
                    ((e->metaClass() == "Class" || e->metaClass() == "Actor") && o &&
                     (o->metaClass() == "Package" || o->metaClass() == "Project")))
                    scope.push_back(e);
            }
        } else {
            scope = component->linksOf("scope");
        }
        for (const auto& element : scope) {
            if (!element || element->deleted())
                continue;
            text.clear();
            describe(*element, true, text);
            inputs.emplace_back(element->fullPath(), makeGuid("inputs", text, 0));
        }
        return inputs;
    }

    // Writes one line per fact, with a leading sign for its kind, and puts each nested element
    // between braces. A package Drive with the attribute a=1 gives the lines "Package Drive" and
    // "@a=1". Records hold digests of this text, so a change to its format or order makes existing
    // records differ.
    static void describe(const HostElement& e, bool withChildren, std::string& text) {
        text += e.metaClass() + " " + e.name() + "\n";
        for (const auto& [key, value] : e.attributes())
            if (key != "codeState" && key != "codeSource" && key != "directory")
                text += "@" + key + "=" + value + "\n";
        for (const auto& [role, target] : e.links()) {
            // A link whose target is gone keeps its line with an empty path, whereas a stereotype
            // that is gone is dropped altogether.
            auto t = target.lock();
            text += "~" + role + "=" + (t ? t->fullPath() : std::string()) + "\n";
        }
        for (const auto& [key, value] : e.properties())
            text += "%" + key + "=" + value + "\n";
        for (const auto& stereotype : e.stereotypes())
            if (auto s = stereotype.lock())
                text += "$" + s->fullPath() + "\n";
        if (!withChildren)
            return;
        const bool package = e.metaClass() == "Package";
        for (const auto& child : e.children()) {
            const std::string& kind = child->metaClass();
            if (child->deleted() ||
                (package && (kind == "Class" || kind == "Actor" || kind == "UseCase" || kind == "Package")))
                continue;
            text += "{\n";
            describe(*child, true, text);
            text += "}\n";
        }
    }

    // Stands in for generating the code: copies the files of the prepared folder (relative to the
    // model file's folder unless absolute) into the configuration's folder, replacing files of the
    // same name. What cannot be copied is left out.
    void copyCodeSource(const std::string& source, const std::string& folder) {
        namespace fs = std::filesystem;
        if (folder.empty())
            return;
        const std::string from =
            !source.empty() && source[0] == '/' ? source : qmxwin::path_join(shared_->modelFolder, source);
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::copy(from, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }

    std::shared_ptr<HostShared> shared_;
    std::shared_ptr<HostRoots> roots_;
};

}  // namespace

// Sets up what exists without a project: the predefined types, the profile package and the
// application object. create adds the project afterwards.
HostModel::HostModel() : shared_(std::make_shared<HostShared>()) {
    std::error_code ignored;
    shared_->modelFolder = std::filesystem::current_path(ignored).string();
    roots_ = std::make_shared<HostRoots>();
    roots_->predefinedTypes = makeElement(shared_, "Package", "PredefinedTypes");
    shared_->predefinedTypes = roots_->predefinedTypes;
    for (const char* name : kPredefinedTypes) {
        auto type = makeElement(shared_, "Type", name);
        type->setAttribute("decl", name);
        type->markPredefined();
        roots_->predefinedTypes->adopt(type);
        // The GUID is built from the full path, which depends on the owner, so this has to follow
        // adopt.
        type->setGuid(makeGuid("Type", type->fullPath(), 0));
    }
    roots_->profile = makeElement(shared_, "Package", "Profile");
    shared_->profile = roots_->profile;
    auto application = std::make_shared<HostApplication>(shared_, roots_);
    application->weakSelf = application;
    application_ = application;
}

std::shared_ptr<HostModel> HostModel::create(const std::string& projectName) {
    std::shared_ptr<HostModel> model(new HostModel());
    model->project_ = makeElement(model->shared_, "Project", projectName);
    model->roots_->project = model->project_;
    model->project_->setGuid(makeGuid("Project", projectName, 0));
    model->shared_->project = model->project_;
    return model;
}

RPApplicationPtr HostModel::application() const { return application_; }

std::shared_ptr<IRPProject> HostModel::project() const {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    auto p = shared_->project.lock();
    return p ? p->as<IRPProject>() : nullptr;
}

HostElementPtr HostModel::projectElement() const { return project_; }

// Tries the project itself, then the path index, then the predefined types, which are also found
// by bare name, such as "int". A model element therefore wins over a predefined type that matches
// the same text. The search starts from project_, so elements are still found after closeProject.
HostElementPtr HostModel::find(const std::string& fullPath, const std::string& metaClass) const {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    if (project_) {
        if (project_->fullPath() == fullPath && metaClassMatches("Project", metaClass))
            return project_;
        const HostIndex& index = indexOf(*shared_, *project_);
        auto found = index.byPath.find(fullPath);
        if (found != index.byPath.end())
            for (HostElement* e : found->second)
                if (metaClassMatches(e->metaClass(), metaClass))
                    return e->shared_from_this();
    }
    for (const auto& t : roots_->predefinedTypes->children())
        if ((t->name() == fullPath || t->fullPath() == fullPath) &&
            metaClassMatches(t->metaClass(), metaClass))
            return t;
    return nullptr;
}

// A full path has precedence; a plain name is the second try and gives the first Configuration
// listed under it in the index. "Exe::Debug" is found by path and "Debug" by name; if two
// components have a Debug, the index order decides. The nested call of find takes the lock again,
// which the recursive mutex allows.
HostElementPtr HostModel::findConfiguration(const std::string& text) const {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    if (auto found = find(text, "Configuration"))
        return found;
    if (!project_)
        return nullptr;
    const HostIndex& index = indexOf(*shared_, *project_);
    auto named = index.byName.find(text);
    if (named != index.byName.end())
        for (HostElement* e : named->second)
            if (e->metaClass() == "Configuration")
                return e->shared_from_this();
    return nullptr;
}

HostElementPtr HostModel::add(const HostElementPtr& owner, const std::string& metaClass,
                              const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    return (owner ? owner : project_)->addChild(metaClass, name);
}

void HostModel::setLanguage(const std::string& language) {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    shared_->language = language;
}

void HostModel::setVersion(const std::string& version, const std::string& buildNo) {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    shared_->version = version;
    shared_->buildNo = buildNo;
    ++shared_->structure;  // the version decides the paths of chart elements
}

// An empty folder switches the root off, and getOMROOT then fails instead of giving an empty path.
void HostModel::setOmroot(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    shared_->omroot = folder;
    shared_->hasOmroot = !folder.empty();
}

void HostModel::setSelected(const HostElementPtr& element) {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    shared_->selected = element;
}

// Sets the component and the configuration together, so the active pair matches. A configuration
// whose owner is not a component is refused with nothing changed.
bool HostModel::setActiveConfiguration(const HostElementPtr& configuration) {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    if (!configuration || configuration->metaClass() != "Configuration")
        return false;
    auto component = configuration->owner();
    if (!component || component->metaClass() != "Component")
        return false;
    shared_->activeComponent = component;
    shared_->activeConfiguration = configuration;
    return true;
}

std::vector<std::pair<std::string, std::string>> HostModel::output() const {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    return shared_->output;
}

// Only the interface side loses the project: activeProject then gives null and setComponent fails,
// while project_ still holds the elements for find and projectElement.
void HostModel::closeProject() {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    shared_->project.reset();
}

}  // namespace qmxhost
