// The modelling tool that qmxhost plays: its application object, the model, the add-in's plug-in
// object and the commands run against it (qmxhost_tool.h).
#include "qmxhost_tool.h"

#include "qmxhost_program.h"

#include "RPInterfaces.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_codepage.h"
#include "win_module.h"
#include "win_registry.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The add-in's configuration, which its script function answers: a function is called through its
// own type (a call through another pointer type is undefined, and clang's sanitizer stops on it).
class QMXConfiguration;

namespace qmxhost::program {

namespace {

// Gives the eight-digit form used in messages: a status of 5 reads 0x00000005. The text takes ten
// characters and its end mark, so the buffer of 16 holds it for a 32-bit value.
std::string hex(RPStatus status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(status));
    return text;
}

// UTF-8 (the command line, a --run file) to the code page the tool works in.
bool toAnsi(const std::string& utf8, std::string* ansi) { return qmxwin::utf8_to_ansi(utf8, ansi); }

// Walks the UTF-16 units, joins each surrogate pair into one code point and writes that in one to
// four UTF-8 bytes. A surrogate without its partner is taken as a code point by itself.
std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits. For D83D DE00 the high half gives 3D << 10 =
            // F400 and the low half 200, so the sum with 10000 is 1F600. The extra step of i skips
            // the low half, which would otherwise be written a second time.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // The first byte carries the top four bits and the next two carry six bits each: 20AC
            // becomes E2 82 AC. The two-byte and four-byte branches split the code point the same
            // way.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The library the registry names for the add-in's ProgID (its current version, that version's
// class, the class's in-process server); "" when it names none.
std::string registeredAddin() {
    using qmxwin::RegistryRoot;
    const std::string independent = "RhapQMX.QMXUserPlugin";
    std::string progId, clsid, library;
    // Without a current version the ProgID itself is looked up, so an add-in registered only under
    // that name is still found.
    if (qmxwin::registry_read_value(RegistryRoot::ClassesRoot, independent + "\\CurVer", "", &progId) != 0)
        progId = independent;
    // The order of the two reads matters: the second key is built from the class identifier that
    // the first one fills in. When either fails, the answer is empty and defaultAddin goes on to
    // its other places.
    if (qmxwin::registry_read_value(RegistryRoot::ClassesRoot, progId + "\\CLSID", "", &clsid) != 0 ||
        qmxwin::registry_read_value(RegistryRoot::ClassesRoot, "CLSID\\" + clsid + "\\InprocServer32", "",
                                    &library) != 0)
        return "";
    return library;
}

}  // namespace

// ---- The application the plug-in holds -----------------------------------------------------------

// The tool keeps one application object while the active project changes; this one answers for
// the model loaded last.
class ToolApplication final : public IRPApplication {
public:
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        // Cleared before the identifier is compared, so that a caller refused with
        // RP_E_NOINTERFACE is left with null and not with whatever its pointer held before.
        out->reset();
        // The result shares ownership with the application through self but points to its
        // IRPApplication part. The cast to that type has to come before the one to void, because a
        // caller can only cast a void pointer back to the type it was made from.
        if (iid == IRPApplication::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self.lock(),
                                         static_cast<void*>(static_cast<IRPApplication*>(this)));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    // This and the calls below go to whichever model's application is current at that moment.
    // Nothing here tests for null, so a model has to be loaded before the plug-in is given this
    // object.
    RPStatus activeProject(std::shared_ptr<IRPProject>* project) override {
        return get()->activeProject(project);
    }
    RPStatus version(std::string* text) override { return get()->version(text); }
    RPStatus buildNo(std::string* text) override { return get()->buildNo(text); }
    RPStatus language(std::string* text) override { return get()->language(text); }
    RPStatus generate() override { return get()->generate(); }
    RPStatus regenerate() override { return get()->regenerate(); }
    RPStatus make() override { return get()->make(); }
    RPStatus setComponent(const std::string& path) override { return get()->setComponent(path); }
    RPStatus setConfiguration(const std::string& name) override {
        return get()->setConfiguration(name);
    }
    RPStatus getSelectedElement(RPModelElementPtr* element) override {
        return get()->getSelectedElement(element);
    }
    RPStatus highLightElement(const RPModelElementPtr& element) override {
        return get()->highLightElement(element);
    }
    RPStatus getOMROOT(std::string* folder) override { return get()->getOMROOT(folder); }
    RPStatus writeToOutputWindow(const std::string& pane, const std::string& text) override {
        return get()->writeToOutputWindow(pane, text);
    }
    RPStatus clearOutputWindow(const std::string& pane) override {
        return get()->clearOutputWindow(pane);
    }

    // The model's application the calls go to; the plug-in's threads may call while "load"
    // swaps it.
    void set(RPApplicationPtr application) {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = std::move(application);
    }
    // Hands out a shared copy and releases the lock before the caller uses it. A forwarded call
    // therefore runs without the mutex, and the application it started on stays alive to its end
    // even if a load replaces it meanwhile.
    RPApplicationPtr get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }

    // Weak, since an object holding a strong pointer to itself would never be freed. The Tool
    // constructor sets it right after creating the object; QueryInterface needs it to hand out
    // shared ownership.
    std::weak_ptr<ToolApplication> self;

private:
    mutable std::mutex mutex_;
    RPApplicationPtr current_;
};

// Sets up what the plug-in will meet: the application object, the main window, the responder and
// the timer for stop signals. No model is loaded and no add-in is connected yet; loadModel and
// connect do that, in this order, as the application has nothing to forward to before.
Tool::Tool() {
    application_ = std::make_shared<ToolApplication>();
    application_->self = application_;
    mainWindow_ = std::make_unique<HostMainWindow>();
    mainWindow_->move(qmxui::Rect{0, 0, 1280, 1024});
    // The window and the responder are registered as plain pointers to what this object owns, so
    // the destructor has to withdraw both before the members go.
    qmxui::set_thread_main_window(mainWindow_.get());
    qmxui::set_responder(&responder_);
    // A script function's run decides its own end (kept only when it completed before it saw the
    // stop): the stop waits for its answer, so that a run that completed is never reported as
    // interrupted without the 1 that says its results were kept.
    mainWindow_->onStop = [this] {
        if (!inCall_)
            endInterrupted();
    };
    qmxui::set_timer(*mainWindow_, HostMainWindow::kStopTimer, 100);
}

// Does not end the plug-in; disconnect does that and has to be called first.
Tool::~Tool() {
    // Comes first because it still reads the windows and may remove a timer from the main window.
    // The two registrations are withdrawn after it, while the objects they point to still exist.
    stopProgress();
    qmxui::set_responder(nullptr);
    qmxui::set_thread_main_window(nullptr);
}

// Nothing of the tool changes until the file has loaded, so after a failure the earlier model
// stays in use with its path and its application.
bool Tool::loadModel(const std::string& path) {
    std::string error;
    auto model = qmxhost::HostModel::load(path, &error);
    if (!model) {
        report(error);
        return false;
    }
    // The hooks keep a plain pointer to this tool, so no model may call them once the tool is
    // gone. That includes the retired models, whose hooks stay set.
    model->hooks().onEnter = [this](const std::string&) { progress_.read(false); };
    model->hooks().onOutput = [this](const std::string& pane, const std::string& text) {
        std::printf("[%s] %s\n", qmxwin::ansi_to_utf8(pane.c_str()).c_str(),
                    qmxwin::ansi_to_utf8(text.c_str()).c_str());
        // Without the flush, output to a pipe or a file would wait in the buffer, and a reader
        // would not see a line when the add-in writes it.
        std::fflush(stdout);
        // The add-in's error and warning records ("ERROR: ...", "WARNING: ...") also go to
        // stderr, where a script that drives the tool looks for why a call failed or what a
        // run used in place of a setting.
        const std::size_t start = text.find_first_not_of("\r\n");
        // Line ends in front of a record are skipped before the prefix is compared. For
        // "\r\nERROR: x" start is 2, and the text reported is "ERROR: x". A text that is empty or
        // holds only line ends gives npos and is not compared.
        if (start != std::string::npos &&
            (text.compare(start, 6, "ERROR:") == 0 || text.compare(start, 8, "WARNING:") == 0))
            report(qmxwin::ansi_to_utf8(text.c_str() + start));
        // Counts errors and not warnings, because invoke takes a rise of this number as a sign
        // that the add-in failed to open.
        if (start != std::string::npos && text.compare(start, 6, "ERROR:") == 0)
            ++errorRecords_;
    };
    if (model_)
        retired_.push_back(model_);  // the add-in may still hold its elements
    model_ = model;
    modelPath_ = path;
    // The plug-in keeps the application object it was given; from this line on the same object
    // answers for the new model.
    application_->set(model_->application());
    return true;
}

// Goes from module to class factory to plug-in object, then makes the two calls that start it.
// Failures up to the creation of the object give kExitAddin; a plug-in that refuses one of the two
// calls gives kExitPlugin.
int Tool::connect(const std::vector<std::string>& preloads, const std::string& addin) {
    for (const auto& module : preloads) {
        std::string error;
        void* handle = qmxwin::load_module(module, error);
        if (handle == nullptr) {
            report(module + ": cannot be loaded: " + error);
            return kExitAddin;
        }
        // A stand-in of a product the tool has loaded reaches the model through the tool's
        // application object, as the real product does.
        using AttachFunction = void (*)(IRPApplication*);
        // The export is optional: a preloaded module without it is only loaded. The modules are
        // attached before the add-in is loaded, so they are in place when it starts.
        if (auto attach = reinterpret_cast<AttachFunction>(
                qmxwin::module_function(handle, "ProbatronStandIn_Attach")))
            attach(application_.get());
    }
    std::string error;
    void* module = qmxwin::load_module(addin, error);
    if (module == nullptr) {
        report(addin + ": cannot be loaded: " + error);
        return kExitAddin;
    }
    // Kept from here on because check names the add-in in its messages and call looks up its
    // exports in the module.
    addin_ = addin;
    addinModule_ = module;
    auto getClassObject = reinterpret_cast<RPGetClassObjectFunction>(
        qmxwin::module_function(module, kRPGetClassObjectExport));
    if (getClassObject == nullptr) {
        report(addin + ": no " + kRPGetClassObjectExport);
        return kExitAddin;
    }
    std::shared_ptr<void> raw;
    RPStatus status = getClassObject(kRPQMXUserPluginCLSID, IRPClassFactory::IID, &raw);
    // An add-in could answer success and still leave the pointer empty, so both are tested before
    // the pointer is used.
    if (RPFailed(status) || !raw) {
        report(addin + ": no plug-in class (" + kRPGetClassObjectExport + " answered " +
               hex(status) + ")");
        return kExitAddin;
    }
    // The cast back from void relies on the add-in having stored a pointer of exactly the
    // interface asked for. The factory holds its own share, so raw can be used again for the
    // plug-in object.
    auto factory = std::static_pointer_cast<IRPClassFactory>(raw);
    status = factory->CreateInstance(IRPInternalOEMPlugin::IID, &raw);
    if (RPFailed(status) || !raw) {
        report(addin + ": the class factory made no plug-in object (" + hex(status) + ")");
        return kExitAddin;
    }
    // Stored before PluginInit is called, so that disconnect still runs both cleanup calls on a
    // plug-in whose start failed.
    plugin_ = std::static_pointer_cast<IRPInternalOEMPlugin>(raw);
    int result = 0;
    if (!check("PluginInit", plugin_->PluginInit(&result)))
        return kExitPlugin;
    RPApplicationPtr application = application_;
    if (!check("RhpPluginSetApplication",
               plugin_->RhpPluginSetApplication(application, &result)))
        return kExitPlugin;
    return kExitOk;
}

// Wraps runCommand so that progress lines can be tied to the command at work, written as typed
// words: "helper", "Name" and "7" become "helper Name 7".
int Tool::run(const Command& c, bool* quit, const std::string& where) {
    progress_.setCommand(c.word + (c.first.empty() ? "" : " " + c.first) + (c.hasRest ? " " + c.rest : ""));
    int status = runCommand(c, quit, where);
    // Serves what the command left posted while its name is still set; the name is cleared only
    // after that.
    qmxui::pump();
    progress_.setCommand("");
    return status;
}

// Picks the branch by the command's word and turns the outcome into an exit status. The number a
// plug-in method writes to result is not looked at; the returned RPStatus alone decides.
int Tool::runCommand(const Command& c, bool* quit, const std::string& where) {
    int result = 0;
    if (c.word == "quit") {
        *quit = true;
        return kExitOk;
    }
    if (c.word == "invoke")
        return invoke(where);
    if (c.word == "saving")
        return check("RhpSavingProject", plugin_->RhpSavingProject(&result)) ? kExitOk
                                                                              : kExitPlugin;
    if (c.word == "helper")
        return helper(c);
    if (c.word == "do") {
        std::string text;
        if (!toAnsi(c.first, &text))
            return textFails(c.first);
        // The text goes through the code page on its way to UTF-16, so the plug-in only gets
        // characters that the code page can hold. Others have already ended in textFails.
        return check("doCommand", plugin_->doCommand(qmxwin::ansi_to_utf16(text.c_str())))
                   ? kExitOk
                   : kExitPlugin;
    }
    if (c.word == "select" || c.word == "activate") {
        std::string path;
        if (!toAnsi(c.first, &path))
            return textFails(c.first);
        // Both words look the path up in the current model and differ in the kind of element they
        // accept. When nothing is found, the selection and the active configuration stay as they
        // were.
        auto element = c.word == "select" ? model_->find(path) : model_->findConfiguration(path);
        if (!element) {
            report(modelPath_ + ": " + c.word + ": no " +
                   (c.word == "select" ? "element '" : "configuration '") + c.first + "'");
            return kExitPlugin;
        }
        if (c.word == "select")
            model_->setSelected(element);
        else
            model_->setActiveConfiguration(element);
        return kExitOk;
    }
    if (c.word == "load") {
        // The plug-in hears of the change while the old model still answers its calls. If it
        // refuses, the file is not read at all.
        if (!check("ActiveProjectAboutToChange", plugin_->ActiveProjectAboutToChange(&result)))
            return kExitPlugin;
        if (!loadModel(c.first))
            return kExitModel;
        // Has to follow loadModel, so that a plug-in which asks for the active project during this
        // call gets the new one.
        return check("ActiveProjectHasChanged", plugin_->ActiveProjectHasChanged(&result))
                   ? kExitOk
                   : kExitPlugin;
    }
    if (c.word == "ui")
        return ui(c.first, where);
    if (c.word == "property")
        return property(c, where);
    if (c.word == "copy")
        return copy(c, where);
    if (c.word == "call")
        return call(c, where);
    if (c.word == "testcases")
        return testCases(c.first, where);
    // Reached by every word not matched above, so a new command needs its own branch before this
    // line.
    return save(c.first);  // "save"
}

void Tool::startProgress() {
    progress_.start();
    mainWindow_->onProgress = [this] { progress_.read(true); };
    // A progress window can open, change and close between two ticks. Reading once more as a
    // window hides catches its last state.
    responder_.onHiding = [this](const qmxui::Window&) { progress_.read(true); };
    qmxui::set_timer(*mainWindow_, HostMainWindow::kProgressTimer, 500);
}

// Also called by the destructor, so it has to work when progress was never started.
void Tool::stopProgress() {
    responder_.onHiding = nullptr;
    progress_.read(true);  // what still shows at the end is printed before the printer stops
    if (progress_.stop())
        qmxui::kill_timer(*mainWindow_, HostMainWindow::kProgressTimer);
}

int Tool::disconnect() {
    // With the handler gone, a stop signal can no longer start endInterrupted in the middle of the
    // cleanup calls.
    mainWindow_->onStop = nullptr;
    if (!plugin_)
        return kExitOk;
    int result = 0;
    int status = kExitOk;
    if (!check("RhpPluginCleanup", plugin_->RhpPluginCleanup(&result)))
        status = kExitPlugin;
    // Called even when the first cleanup failed, so that the plug-in gets both.
    if (!check("RhpPluginFinalCleanup", plugin_->RhpPluginFinalCleanup(&result)) &&
        status == kExitOk)
        status = kExitPlugin;
    // Drops the tool's hold on the plug-in after its last call. A second disconnect then finds no
    // plug-in and answers kExitOk.
    plugin_.reset();
    return status;
}

int Tool::invoke(const std::string& where) {
    // Taken before the call so that older errors do not count. With two records and one box so far
    // the sum is 3; a sum of 4 afterwards, with no add-in window showing, makes the command fail.
    const int errors = errorRecords_ + responder_.errorBoxes;
    int result = 0;
    if (!check("RhpPluginInvokeItem", plugin_->RhpPluginInvokeItem(&result)))
        return kExitPlugin;
    // The add-in answers 1 whatever happened: that it refused to open (a project file it cannot
    // load) shows as an error it reported while no window of it shows.
    if (errorRecords_ + responder_.errorBoxes > errors && showing(kFrameSplitter) == nullptr) {
        report(where + ": invoke: the add-in reported an error and opened no window (its error above says why)");
        return kExitPlugin;
    }
    return kExitOk;
}

int Tool::save(const std::string& path) {
    std::string error;
    if (!model_->save(path, &error)) {
        report(error + " (the old file is kept)");
        return kExitSave;
    }
    return kExitOk;
}

bool Tool::check(const char* method, RPStatus status) {
    if (RPFailed(status)) {
        report(addin_ + ": " + method + " answered " + hex(status));
        return false;
    }
    return true;
}

// Takes the text as it was typed, in UTF-8, because no code page form of it exists.
int Tool::textFails(const std::string& text) {
    report(modelPath_ + ": text '" + text + "' cannot be held by the code page");
    return kExitPlugin;
}

int Tool::helper(const Command& c) {
    std::string name, argument;
    if (!toAnsi(c.first, &name))
        return textFails(c.first);
    if (!toAnsi(c.rest, &argument))
        return textFails(c.rest);
    std::u16string answer;
    std::u16string wideName = qmxwin::ansi_to_utf16(name.c_str());
    // Whether an argument was given picks the method, not whether its text is empty.
    RPStatus status =
        c.hasRest ? plugin_->InvokeHelperWithArgument(
                        wideName, qmxwin::ansi_to_utf16(argument.c_str()), &answer)
                  : plugin_->InvokeHelper(wideName, &answer);
    // Printed before the status is checked, so whatever answer a failing helper gave is still
    // seen.
    std::printf("%s: %s\n", c.first.c_str(), toUtf8(answer).c_str());
    std::fflush(stdout);
    return check(c.hasRest ? "InvokeHelperWithArgument" : "InvokeHelper", status)
               ? kExitOk
               : kExitPlugin;
}

std::shared_ptr<IRPProject> Tool::activeProject(const std::string& where) {
    auto project = model_->project();
    if (!project)
        report(where + ": the model has no active project");
    return project;
}

int Tool::property(const Command& c, const std::string& where) {
    std::string key, value;
    if (!toAnsi(c.first, &key))
        return textFails(c.first);
    if (!toAnsi(c.rest, &value))
        return textFails(c.rest);
    auto project = activeProject(where);
    if (!project)
        return kExitPlugin;
    // Without a value the command reads and prints the property; with one it writes it. A failed
    // read is no error here and prints an empty text.
    if (!c.hasRest) {
        std::string current;
        if (RPFailed(project->getPropertyValue(key, &current)))
            current.clear();  // an unset property reads as an empty text
        std::printf("%s: %s\n", c.first.c_str(), qmxwin::ansi_to_utf8(current.c_str()).c_str());
        std::fflush(stdout);
        return kExitOk;
    }
    RPStatus status = project->setPropertyValue(key, value);
    if (RPFailed(status)) {
        report(where + ": property " + c.first + ": the model refused the value (" + hex(status) + ")");
        return kExitPlugin;
    }
    return kExitOk;
}

bool Tool::isHandle(const std::string& text) {
    // The length limit comes before the conversion: ten digits fit a long long, so stoll cannot
    // overflow and throw. Signs, blanks and letters are refused because only digits may occur.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long long value = std::stoll(text);
    // Ten digits can still exceed 32 bits: 2147483647 is a handle, 2147483648 is not, and neither
    // is 0.
    return value > 0 && value <= 2147483647LL;
}

int Tool::copy(const Command& c, const std::string& where) {
    std::string from, to, value;
    if (!toAnsi(c.first, &from))
        return textFails(c.first);
    if (!toAnsi(c.rest, &to))
        return textFails(c.rest);
    auto project = activeProject(where);
    if (!project)
        return kExitPlugin;
    // A property that cannot be read becomes an empty text, which isHandle refuses, so both cases
    // end in the same message and the target is left alone.
    if (RPFailed(project->getPropertyValue(from, &value)))
        value.clear();
    if (!isHandle(value)) {
        report(where + ": copy: " + c.first + " holds no handle ('" +
               qmxwin::ansi_to_utf8(value.c_str()) + "')");
        return kExitPlugin;
    }
    RPStatus status = project->setPropertyValue(to, value);
    if (RPFailed(status)) {
        report(where + ": copy: the model refused the value of " + c.rest + " (" + hex(status) + ")");
        return kExitPlugin;
    }
    return kExitOk;
}

int Tool::call(const Command& c, const std::string& where) {
    struct Known {
        const char* name;
        Signature signature;
    };
    // The signature chosen here decides the function type used for the call below. It has to match
    // the add-in's export exactly, since nothing checks it when the program runs.
    static const Known kKnown[] = {
        {"QMXAPIApplyQMXOnRhapConfByName", Signature::NameToNumber},
        {"QMXAPIApplyQMXOnRhapConfByNameNoninteractive", Signature::NameToNumber},
        {"QMXAPIGetOrCreateComponentConfigForRhapConfByName", Signature::NameToObject},
        {"QMXAPISetUseOrigOXF", Signature::Number},
        {"QMXAPISetRemapSD", Signature::Nothing},
        {"QMXAPISetStimuliSD", Signature::Nothing},
        {"QMXAPISetTestContextvsEnvSD", Signature::Nothing},
    };
    // Looked up before the table, so a name the add-in does not export is reported as such even
    // when the table knows it. Before connect there is no module, and the result is the same.
    void* function = addinModule_ ? qmxwin::module_function(addinModule_, c.first.c_str()) : nullptr;
    if (function == nullptr) {
        report(addin_ + ": no export " + c.first);
        return kExitPlugin;
    }
    const Known* known = nullptr;
    for (const Known& k : kKnown)
        if (c.first == k.name)
            known = &k;
    // The function exists but its type is not known here, so it is not called.
    if (known == nullptr) {
        report(where + ": call: " + c.first +
               " takes components or configurations: use its helper command with handles");
        return kExitPlugin;
    }
    const bool takesName =
        known->signature == Signature::NameToNumber || known->signature == Signature::NameToObject;
    // Refuses both mismatches: a name missing where one is needed, and a name given to a function
    // such as QMXAPISetRemapSD that takes none.
    if (takesName != c.hasRest) {
        report(where + ": call: " + c.first +
               (takesName ? " needs a configuration name" : " takes no argument"));
        return kExitUsage;
    }
    std::string name;
    if (!toAnsi(c.rest, &name))
        return textFails(c.rest);
    std::string result;
    // Sets the flag for the length of the call and clears it on every way out of this method, an
    // exception included. A flag left set would keep onStop from ever ending the session.
    struct InCall {
        bool& flag;
        explicit InCall(bool& f) : flag(f) { flag = true; }
        ~InCall() { flag = false; }
    } inCall(inCall_);
    switch (known->signature) {
    case Signature::NameToNumber:
        result = std::to_string(reinterpret_cast<int (*)(const char*)>(function)(name.c_str()));
        break;
    case Signature::NameToObject:
        // The object is only tested for null. It stays the add-in's, and its address is not
        // printed.
        result = reinterpret_cast<QMXConfiguration* (*)(const char*)>(function)(name.c_str()) ? "object"
                                                                                              : "null";
        break;
    case Signature::Number:
        result = std::to_string(reinterpret_cast<int (*)()>(function)());
        break;
    case Signature::Nothing:
        reinterpret_cast<void (*)()>(function)();
        result = "done";
        break;
    }
    // After a stop signal only a run that completed answers (1: its results were kept); any other
    // answer is the interrupt's, which qmxhost's last line reports.
    if (stopRequested() && result != "1")
        return kExitOk;
    std::printf("%s: %s\n", c.first.c_str(), result.c_str());
    std::fflush(stdout);
    return kExitOk;
}

std::string defaultAddin() {
    std::string registered = registeredAddin();
    if (!registered.empty())
        return registered;
    // With an error code these calls report failure instead of throwing, so a system without /proc
    // falls through to the plain name.
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto folder = self.parent_path();
        // For a program in /b/standins/host the second candidate is
        // /b/standins/host/../../addin/librhapqmx.so, which is returned as /b/addin/librhapqmx.so.
        // The folder beside the program is tried first.
        for (auto candidate : {folder / "librhapqmx.so", folder / "../../addin/librhapqmx.so"})
            if (std::filesystem::exists(candidate, error))
                return candidate.lexically_normal().string();
    }
    return "librhapqmx.so";
}

// Works on the library alone, with no Tool, model or plug-in object. A library that does not load
// or lacks the export gives kExitAddin; one whose export answers with a failure gives kExitPlugin.
int registration(const std::string& library, bool registering) {
    std::string error;
    void* module = qmxwin::load_module(library, error);
    if (module == nullptr) {
        report(library + ": cannot be loaded: " + error);
        return kExitAddin;
    }
    const char* name = registering ? kRPRegisterServerExport : kRPUnregisterServerExport;
    auto function = reinterpret_cast<RPRegisterServerFunction>(qmxwin::module_function(module, name));
    if (function == nullptr) {
        report(library + ": no " + name);
        return kExitAddin;
    }
    RPStatus status = function();
    if (RPFailed(status)) {
        report(library + ": " + name + " answered " + hex(status));
        return kExitPlugin;
    }
    return kExitOk;
}

}  // namespace qmxhost::program
