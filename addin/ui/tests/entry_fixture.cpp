/*
 * Sets up a complete surrounding for tests of the plug-in's entry points: a registry file, a
 * clock, a window system, a scripted user and a project model loaded from text. SetUp obtains the
 * plug-in through its class factory and initialises it; Connect then hands it the application, and
 * Invoke and the other entry calls follow from there. The plug-in keeps one application object
 * throughout, while UseModel exchanges the model behind it. Asked and Logged report what the code
 * under test showed or logged. Much of this is process-wide state, which TearDown puts back so
 * that one test does not affect the next.
 */
#include "entry_fixture.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXErrorHandler.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "win_file.h"
#include "win_registry.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Forwards each application call to the current model's application, so the project can change
// without the plug-in receiving a new pointer. set must have been called before the first
// forwarded call, because the target is used without a null check.
class EntryTest::Application final : public IRPApplication {
public:
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        // Cleared before the id is compared, so a caller never keeps an old pointer after
        // RP_E_NOINTERFACE.
        out->reset();
        // The result shares ownership with the application object but points at its IRPApplication
        // part. That conversion has to come before the one to void, since the receiver casts the
        // void pointer straight back to the interface.
        if (iid == IRPApplication::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self.lock(), static_cast<void*>(static_cast<IRPApplication*>(this)));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    // get returns a copy of the shared pointer that lives until the call ends, so a set from
    // another thread cannot destroy the target in the middle of it. The mutex is already free by
    // then, so a forwarded call may itself lead back here.
    RPStatus activeProject(std::shared_ptr<IRPProject>* p) override { return get()->activeProject(p); }
    RPStatus version(std::string* t) override { return get()->version(t); }
    RPStatus buildNo(std::string* t) override { return get()->buildNo(t); }
    RPStatus language(std::string* t) override { return get()->language(t); }
    RPStatus generate() override { return get()->generate(); }
    RPStatus regenerate() override { return get()->regenerate(); }
    RPStatus make() override { return get()->make(); }
    RPStatus setComponent(const std::string& p) override { return get()->setComponent(p); }
    RPStatus setConfiguration(const std::string& n) override { return get()->setConfiguration(n); }
    RPStatus getSelectedElement(RPModelElementPtr* e) override { return get()->getSelectedElement(e); }
    RPStatus highLightElement(const RPModelElementPtr& e) override { return get()->highLightElement(e); }
    RPStatus getOMROOT(std::string* f) override { return get()->getOMROOT(f); }
    RPStatus writeToOutputWindow(const std::string& p, const std::string& t) override {
        return get()->writeToOutputWindow(p, t);
    }
    RPStatus clearOutputWindow(const std::string& p) override { return get()->clearOutputWindow(p); }

    void set(RPApplicationPtr a) {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = std::move(a);
    }
    RPApplicationPtr get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }
    // Weak, because a shared pointer to itself would keep the object alive for ever. It can only
    // be filled in after make_shared has returned.
    std::weak_ptr<Application> self;

private:
    mutable std::mutex mutex_;
    RPApplicationPtr current_;
};

void EntryTest::SetUp() {
    // All paths hang below base. project ends in a slash, so data becomes base + "/proj/Shop_QMX".
    install = base + "/inst";
    project = base + "/proj/";
    data = project + "Shop_QMX";
    registry = base + "/reg.txt";
    fs::create_directories(install + "/install");
    fs::create_directories(project);
    // Writes to the path in registry, so it has to follow the assignments above, and it has to be
    // done before the plug-in is created and can look for its installation.
    WriteRegistry(true, install + "/install");
    qmxwin::set_registry_file(registry);

    clockScope_ = std::make_unique<qmxwin::ScopedClock>(&clock_);
    windows_ = std::make_unique<qmxui::WindowSystemScope>();
    qmxui::set_instant(true);
    hostWindow.set_text("Rhapsody");
    qmxui::set_thread_main_window(&hostWindow);
    responderScope_ = std::make_unique<qmxui::ScopedResponder>(&user);

    model = MakeModel("Shop", project);
    application_ = std::make_shared<Application>();
    // QueryInterface locks this pointer to build its result, so it is set before the application
    // is handed out.
    application_->self = application_;
    application_->set(model->application());

    // At level 1 messages are put to the scripted user and show up in Asked; at level 0 they go to
    // the log.
    SetUserInteractionLevel(1);
    ClearMessageLog();
    CPPExtern::SetIncludeFolderProbe([](std::shared_ptr<IRPConfiguration>) { return std::string(); });

    std::shared_ptr<void> raw;
    // raw is used for both steps: factory holds its own reference by the time CreateInstance
    // overwrites it. Each void pointer is cast to exactly the interface that was requested.
    ASSERT_EQ(DllGetClassObject(kRPQMXUserPluginCLSID, IRPClassFactory::IID, &raw), RP_S_OK);
    auto factory = std::static_pointer_cast<IRPClassFactory>(raw);
    ASSERT_EQ(factory->CreateInstance(IRPInternalOEMPlugin::IID, &raw), RP_S_OK);
    plugin = std::static_pointer_cast<IRPInternalOEMPlugin>(raw);
    int result = 0;
    ASSERT_EQ(plugin->PluginInit(&result), RP_S_OK);
    ASSERT_EQ(result, 1);
}

void EntryTest::TearDown() {
    int result = 0;
    // gtest runs TearDown even when an ASSERT in SetUp failed, so the plug-in may be missing. Its
    // two cleanup calls run while the windows, the user and the clock still exist.
    if (plugin) {
        plugin->RhpPluginCleanup(&result);
        plugin->RhpPluginFinalCleanup(&result);
        plugin.reset();
    }
    CPPInterface::SetRunFunction(nullptr);
    CQMXUserPlugin::SetBodyEntryHook(nullptr);
    SetHelperDispatcher({});
    ClearLocalizedStringTable();
    qmxwin::clear_file_faults();
    qmxwin::set_registry_write_fault(0);
    qmxwin::set_registry_file("");
    CPPExtern::SetIncludeFolderProbe(nullptr);
    SetUserInteractionLevel(1);
    // The scopes are released in the reverse order of SetUp. The main window pointer is cleared
    // too, as hostWindow goes away with the fixture.
    responderScope_.reset();
    windows_.reset();
    qmxui::set_thread_main_window(nullptr);
    clockScope_.reset();
}

// An empty installValue writes the key without a Path line, which differs from leaving the key out
// with withInstallKey false. With no key and no folder the file is still written, but empty, and
// replaces the earlier content.
void EntryTest::WriteRegistry(bool withInstallKey, const std::string& installValue,
                              const std::string& probatronFolder) {
    std::string text;
    if (withInstallKey) {
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\n";
        if (!installValue.empty())
            text += "Path=" + installValue + "\n";
    }
    if (!probatronFolder.empty())
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody Probatron\\2.8.4]\nPath=" +
                probatronFolder + "\n";
    WriteAll(registry, text);
}

// Builds a project with one package and a component P with the configurations A and B, of which B
// is active. The arguments go into the XML without escaping, so they must not contain characters
// such as & or a double quote.
std::shared_ptr<qmxhost::HostModel> EntryTest::MakeModel(const std::string& name,
                                                         const std::string& folder,
                                                         const std::string& language) {
    const std::string text = R"(<hostmodel version="1">
  <application version="9.0.1" language=")" + language + R"(" activeConfiguration="P::B"/>
  <project name=")" + name + R"(" guid="{0D0200AA-0000-4000-8000-000000000001}" directory=")" + folder + R"(">
    <Package name="Drive"><Class name="Motor"><Operation name="start"/></Class></Package>
    <Component name="P">
      <Configuration name="A"><property key="CPP_CG.Configuration.Environment" value="Cygwin"/></Configuration>
      <Configuration name="B"><property key="CPP_CG.Configuration.Environment" value="Cygwin"/></Configuration>
    </Component>
  </project>
</hostmodel>
)";
    std::string error;
    auto made = qmxhost::HostModel::loadText(text, name + ".hostmodel.xml", &error);
    EXPECT_TRUE(made) << error;
    return made;
}

int EntryTest::Connect() {
    int result = 0;
    EXPECT_EQ(plugin->RhpPluginSetApplication(application_, &result), RP_S_OK);
    return result;
}

// Declares result and ends in a return without a semicolon, so it has to be the whole body of a
// function and the caller's semicolon completes it. The method name is printed when the status is
// wrong.
#define QMX_ENTRY_CALL(method)                               \
    int result = 0;                                          \
    EXPECT_EQ(plugin->method(&result), RP_S_OK) << #method;  \
    return result

int EntryTest::Invoke() { QMX_ENTRY_CALL(RhpPluginInvokeItem); }
int EntryTest::Cleanup() { QMX_ENTRY_CALL(RhpPluginCleanup); }
int EntryTest::Saving() { QMX_ENTRY_CALL(RhpSavingProject); }
int EntryTest::AboutToChange() { QMX_ENTRY_CALL(ActiveProjectAboutToChange); }
int EntryTest::HasChanged() { QMX_ENTRY_CALL(ActiveProjectHasChanged); }

// The first notice is sent while the old model is still in place, so the plug-in can finish its
// work on it. The second follows the exchange, when calls already reach the new model.
void EntryTest::ChangeProject(const std::shared_ptr<qmxhost::HostModel>& next) {
    AboutToChange();
    UseModel(next);
    HasChanged();
}

void EntryTest::UseModel(const std::shared_ptr<qmxhost::HostModel>& next) {
    model = next;
    application_->set(next->application());
}

std::vector<std::string> EntryTest::Asked() const {
    std::vector<std::string> texts;
    for (const auto& request : user.requests())
        texts.push_back(request.text);
    return texts;
}

// Each record becomes its severity, a colon and the text, for example "ERROR: " followed by the
// message.
std::vector<std::string> EntryTest::Logged() const {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    std::vector<std::string> texts;
    for (const auto& r : records)
        texts.push_back(GetSeverityText(r->GetSeverity()) + ": " + r->GetText());
    return texts;
}

// The overload with an error code does not throw; a path that cannot be examined counts as not
// existing.
bool EntryTest::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
// Binary mode keeps line ends as they are on disk.
std::string EntryTest::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void EntryTest::WriteAll(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete when the function returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}
