// The plug-in object's wrappers, the module's exports and registration, and the add-in's start-up.
#include "entry_fixture.h"

#include "QMX4Rhapsody.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXErrorHandler.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "win_registry.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A high surrogate with no low surrogate after it is not valid UTF-16, so a conversion that checks
// its input has to reject it. The tests use it to tell the methods that convert their text from
// those that do not.
const std::u16string kLoneSurrogate(1, char16_t(0xD800));

// ---- Wrappers -------------------------------------------------------------------------------

TEST_F(EntryTest, NullOutParametersAnswerEPointerWithoutTheBody) {
    // The recorded window is cleared first, so finding hostWindow afterwards proves that
    // PluginInit set it, even though the call itself answers RP_E_POINTER.
    hostWindow.set_text("Rhapsody");
    SetHostMainWindow(nullptr);
    // PluginInit still records the host's main window.
    EXPECT_EQ(plugin->PluginInit(nullptr), RP_E_POINTER);
    EXPECT_EQ(GetHostMainWindow(), &hostWindow);
    // A sentinel: the null application is refused before the result is written, so 7 must survive.
    // An exception inside a body is different, because there the result is set to 0.
    int result = 7;
    EXPECT_EQ(plugin->RhpPluginSetApplication(nullptr, &result), RP_E_POINTER);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(GetRhapsodyInterface(), nullptr);
    // These methods share one signature, so a single pointer-to-member type covers them all. The
    // object is dereferenced before the call because the standard smart pointers have no ->*
    // operator.
    for (auto method : {&IRPInternalOEMPlugin::RhpPluginCleanup, &IRPInternalOEMPlugin::RhpPluginFinalCleanup,
                        &IRPInternalOEMPlugin::RhpPluginInvokeItem, &IRPInternalOEMPlugin::RhpSavingProject,
                        &IRPInternalOEMPlugin::ActiveProjectAboutToChange,
                        &IRPInternalOEMPlugin::ActiveProjectHasChanged})
        EXPECT_EQ(((*plugin).*method)(nullptr), RP_E_POINTER);
    EXPECT_EQ(plugin->InvokeHelper(u"X", nullptr), RP_E_POINTER);
}

TEST_F(EntryTest, AnExceptionInABodyAnswersEFailWithZero) {
    // The hook receives the name of the method being entered and throws for this one alone. It is
    // set through a static function and so is not tied to this object; it has to be cleared before
    // the second call can succeed.
    CQMXUserPlugin::SetBodyEntryHook([](const char* method) {
        if (std::string(method) == "RhpSavingProject")
            throw std::runtime_error("fault");
    });
    int result = 5;
    EXPECT_EQ(plugin->RhpSavingProject(&result), RP_E_FAIL);
    // The result goes from 5 to 0 on the exception, then to 1 once the hook is gone, so a caller
    // never reads its own stale value after a failure.
    EXPECT_EQ(result, 0);
    CQMXUserPlugin::SetBodyEntryHook(nullptr);
    EXPECT_EQ(plugin->RhpSavingProject(&result), RP_S_OK);
    EXPECT_EQ(result, 1);
}

TEST_F(EntryTest, HelpersHandOutTheAnswerWhateverTheResult) {
    struct Case {
        const char* name;
        // Parameters are the helper's name, the answer to fill in and the argument. A return of 1
        // becomes RP_S_OK and 0 becomes RP_E_FAIL; an empty function stands for no dispatcher at
        // all.
        std::function<int(const std::string&, std::string&, const std::string&)> dispatcher;
        RPStatus status;
        std::u16string answer;
    };
    // The answer is handed out on failure too: "why" arrives together with RP_E_FAIL. In the "one"
    // row the name is echoed, giving "one done", which shows that it reached the dispatcher
    // intact. When the dispatcher throws, the wrapper supplies its own text with the helper's name
    // in it.
    const Case cases[] = {
        {"undefined", nullptr, RP_E_FAIL, u"QMX : undefined helper"},
        {"zero", [](const std::string&, std::string& a, const std::string&) { a = "why"; return 0; },
         RP_E_FAIL, u"why"},
        {"one", [](const std::string& n, std::string& a, const std::string&) { a = n + " done"; return 1; },
         RP_S_OK, u"one done"},
        {"throws", [](const std::string&, std::string&, const std::string&) -> int { throw std::runtime_error("x"); },
         RP_E_FAIL, u"QMX Helper failed: An exception occurred while executing helper <throws>"},
    };
    for (const auto& c : cases) {
        SetHelperDispatcher(c.dispatcher);
        // Copying char by char into UTF-16 units is correct only because every name in the table
        // is plain ASCII.
        const std::u16string name(c.name, c.name + std::strlen(c.name));
        // Starting from "old" shows that each outcome, including the failures, replaces the
        // caller's text.
        std::u16string answer = u"old";
        EXPECT_EQ(plugin->InvokeHelper(name, &answer), c.status) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        // The argument does not change the result.
        answer = u"old";
        EXPECT_EQ(plugin->InvokeHelperWithArgument(name, u"arg", &answer), c.status) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
    }
    std::string seen;
    // The dispatcher holds seen by reference, so it must not be called once this test body has
    // returned.
    SetHelperDispatcher([&](const std::string&, std::string&, const std::string& argument) {
        seen = argument;
        return 1;
    });
    std::u16string answer;
    EXPECT_EQ(plugin->InvokeHelperWithArgument(u"A", u"\u00E9t\u00E9", &answer), RP_S_OK);
    // Each U+00E9 arrives as the single byte E9, not as the UTF-8 pair C3 A9, so the text is
    // narrowed to a single-byte code page. In the literal, the hex escape ends at "t" because that
    // is not a hex digit; a letter from a to f there would be read as part of the escape.
    EXPECT_EQ(seen, "\xE9t\xE9");
    // The dispatcher still set here would return 1, so the failure can only come from converting
    // the name, and on the next line from converting the argument.
    EXPECT_EQ(plugin->InvokeHelper(kLoneSurrogate, &answer), RP_E_FAIL);
    EXPECT_EQ(plugin->InvokeHelperWithArgument(u"A", kLoneSurrogate, &answer), RP_E_FAIL);
}

TEST_F(EntryTest, CommandsAndNotificationsSucceedUnlessTheTextIsNotUtf16) {
    EXPECT_EQ(plugin->doCommand(u"anything at all"), RP_S_OK);
    EXPECT_EQ(plugin->doCommand(kLoneSurrogate), RP_E_FAIL);
    // A null text is accepted here, unlike a null out-parameter, which answers RP_E_POINTER.
    EXPECT_EQ(plugin->HostTextNotification(nullptr), RP_S_OK);
    const std::u16string text = u"text";
    EXPECT_EQ(plugin->HostTextNotification(&text), RP_S_OK);
    EXPECT_EQ(plugin->HostTextNotification(&kLoneSurrogate), RP_E_FAIL);
    EXPECT_EQ(plugin->HostNotification1(3, u"x"), RP_S_OK);
    // The same malformed text that fails above passes here, so this method must not come to depend
    // on converting it.
    EXPECT_EQ(plugin->HostNotification2(4, kLoneSurrogate), RP_S_OK);
}

TEST_F(EntryTest, CleanupAnswers999AfterATearDownAndOneWithoutAFacade) {
    // This has to run before Connect, while there is no facade to tear down; the same call
    // afterwards answers 999.
    EXPECT_EQ(Cleanup(), 1);
    Connect();
    EXPECT_EQ(Cleanup(), 999);
}

TEST_F(EntryTest, AWorkersOutputLineQueuedAtTheEndReachesTheOutputWindow) {
    Connect();
    EXPECT_EQ(Cleanup(), 999);
    // A worker's record after the tear-down: its output line waits for the user-interface thread,
    // which the host ends the add-in on without serving the windows again.
    std::thread worker([] {
        AddMessageToLog(CreateLogMessage("late record", MessageSeverity::ERROR, MessageCriticality::HIGH, "Run",
                                         "f", 1, "x.cpp", MessageVisibility::USER, 0));
    });
    // Joining before the final cleanup fixes the order: the record is certain to be logged by
    // then, so the test does not depend on thread timing.
    worker.join();
    int result = 0;
    // This is the last call the host makes, so it has to deliver the lines still waiting for this
    // thread; otherwise they would be lost.
    EXPECT_EQ(plugin->RhpPluginFinalCleanup(&result), RP_S_OK);
    bool delivered = false;
    // All panes are searched, and for a substring, because the output line may carry more than the
    // bare message.
    for (const auto& [pane, text] : model->output())
        delivered = delivered || text.find("late record") != std::string::npos;
    EXPECT_TRUE(delivered);
}

TEST_F(EntryTest, TheModuleHandsOutOnlyItsClassAndCountsLiveObjects) {
    std::shared_ptr<void> raw;
    const RPIID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DllGetClassObject(other, IRPClassFactory::IID, &raw), RP_E_FAIL);
    EXPECT_EQ(DllGetClassObject(kRPQMXUserPluginCLSID, IRPClassFactory::IID, nullptr), RP_E_POINTER);
    ASSERT_EQ(DllGetClassObject(kRPQMXUserPluginCLSID, IRPClassFactory::IID, &raw), RP_S_OK);
    // The cast back from void is valid only if the pointer was stored as an IRPClassFactory, which
    // is the interface asked for above.
    auto factory = std::static_pointer_cast<IRPClassFactory>(raw);
    // A refused interface must not leave an object behind: one still counted would make the unload
    // check after plugin.reset() fail.
    EXPECT_EQ(factory->CreateInstance(IRPApplication::IID, &raw), RP_E_NOINTERFACE);
    // 1 matches COM's S_FALSE, meaning the module must stay loaded.
    EXPECT_EQ(DllCanUnloadNow(), 1);  // the fixture's object is alive
    plugin.reset();
    // The factory is still held at this point, so only plug-in objects keep the module loaded, not
    // factories.
    EXPECT_EQ(DllCanUnloadNow(), RP_S_OK);
    ASSERT_EQ(factory->CreateInstance(IRPUnknown::IID, &raw), RP_S_OK);
    EXPECT_EQ(DllCanUnloadNow(), 1);
    raw.reset();
    EXPECT_EQ(DllCanUnloadNow(), RP_S_OK);
}

// ---- Registration ---------------------------------------------------------------------------

std::string ClassesRootValue(const std::string& key, const std::string& name = "") {
    std::string value;
    // Any nonzero code counts as missing, whatever the reason. The marker also keeps an absent
    // value distinct from one that exists but is empty.
    if (qmxwin::registry_read_value(qmxwin::RegistryRoot::ClassesRoot, key, name, &value) != 0)
        return "<missing>";
    return value;
}

TEST_F(EntryTest, RegistrationWritesTheScriptAndUnregistrationLeavesClsid) {
    ASSERT_EQ(DllRegisterServer(), RP_S_OK);
    const std::string clsid = ClassIdText();
    EXPECT_EQ(clsid, "{7D3C6A52-1F0E-4B8A-9C41-5E2A90136B01}");
    // The unversioned name leads to the versioned one through CurVer, and that one leads to the
    // class id, so the two entries have to agree.
    EXPECT_EQ(ClassesRootValue("RhapQMX.QMXUserPlugin\\CurVer"), "RhapQMX.QMXUserPlugin.9_0_1");
    EXPECT_EQ(ClassesRootValue("RhapQMX.QMXUserPlugin.9_0_1\\CLSID"), clsid);
    EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid), "QMXUserPlugin Class");
    EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    // Only the key's existence is checked here; a return of 0 means it could be opened.
    EXPECT_EQ(qmxwin::registry_open_key(qmxwin::RegistryRoot::ClassesRoot, "CLSID\\" + clsid + "\\Programmable"), 0);
    EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\TypeLib"), TypeLibraryIdText());
    EXPECT_EQ(ClassesRootValue("TypeLib\\" + TypeLibraryIdText() + "\\1.0"), "RhapQMX 1.0 Type Library");
    // The module's path depends on where it was built, so only its being absolute is checked. A
    // missing value would begin with "<" and fail.
    EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\InprocServer32").front(), '/');
    // Registering again writes the class's key anew.
    ASSERT_EQ(DllRegisterServer(), RP_S_OK);
    EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\ProgID"), "RhapQMX.QMXUserPlugin.9_0_1");

    ASSERT_EQ(DllUnregisterServer(), RP_S_OK);
    // CLSID is the parent of every registered class, so unregistration may remove only this
    // class's key beneath it.
    EXPECT_EQ(qmxwin::registry_open_key(qmxwin::RegistryRoot::ClassesRoot, "CLSID"), 0);
    // The literals are wrapped in std::string because the braced list needs elements of one type
    // for the loop to deduce it.
    for (const std::string& key : {"CLSID\\" + clsid, std::string("RhapQMX.QMXUserPlugin"),
                                  std::string("RhapQMX.QMXUserPlugin.9_0_1"), "TypeLib\\" + TypeLibraryIdText()})
        EXPECT_NE(qmxwin::registry_open_key(qmxwin::RegistryRoot::ClassesRoot, key), 0) << key;
    // The add-in's install key is untouched.
    EXPECT_EQ(qmxwin::registry_open_key(qmxwin::RegistryRoot::LocalMachine, "SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4"), 0);
}

TEST_F(EntryTest, AFailingRegistryWriteStopsRegistrationAtThatStep) {
    // The second argument is how many writes pass before the fault strikes. With 1, further down,
    // the versioned name is removed and the class key remains.
    qmxwin::set_registry_write_fault(qmxwin::kRegistryAccessDenied, 2);
    // The registry error comes back as an HRESULT: 0x80070000 marks a Win32 failure, and the low
    // part, 5, is access denied.
    EXPECT_EQ(DllRegisterServer(), static_cast<RPStatus>(0x80070005u));
    // Nothing is rolled back: what was written before the fault stays, and later steps are not
    // attempted.
    EXPECT_EQ(ClassesRootValue("RhapQMX.QMXUserPlugin.9_0_1\\CLSID"), ClassIdText());
    EXPECT_EQ(ClassesRootValue("RhapQMX.QMXUserPlugin"), "<missing>");
    // The fault is lifted so that a full registration can complete; the unregistration below needs
    // all the keys in place to show where it stops.
    qmxwin::set_registry_write_fault(0);
    ASSERT_EQ(DllRegisterServer(), RP_S_OK);
    qmxwin::set_registry_write_fault(qmxwin::kRegistryAccessDenied, 1);
    EXPECT_EQ(DllUnregisterServer(), static_cast<RPStatus>(0x80070005u));
    EXPECT_EQ(ClassesRootValue("RhapQMX.QMXUserPlugin.9_0_1"), "<missing>");
    EXPECT_EQ(ClassesRootValue("CLSID\\" + ClassIdText()), "QMXUserPlugin Class");
}

// ---- Start-up -------------------------------------------------------------------------------

TEST(InstallFolder, IsCutAtTheWholeComponentInstall) {
    // Only a whole component counts, so "installer" and "reinstall" do not match. Anything after
    // the match is dropped too: "/opt/q/install/bin" gives "/opt/q". A bare "install" has no
    // folder before it and comes back unchanged.
    const struct {
        const char* value;
        const char* folder;
    } cases[] = {
        {"/opt/q/install", "/opt/q"},
        {"D:\\Tools\\Addin\\install", "D:\\Tools\\Addin"},
        {"/opt/installer/q/install", "/opt/installer/q"},
        {"/opt/q/install/bin", "/opt/q"},
        {"/opt/q", "/opt/q"},
        {"/opt/reinstall", "/opt/reinstall"},
        {"install", "install"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallFolderOfPath(c.value), c.folder) << c.value;
}

TEST_F(EntryTest, StartUpReadsTheInstallFolderAndConnects) {
    // The registered value ends in the install component, which start-up cuts off, so
    // GetInstallDir returns the parent folder.
    WriteRegistry(true, install + "/install");
    EXPECT_EQ(Connect(), 1);
    EXPECT_EQ(GetQMXApp()->GetInstallDir(), install);
    auto* facade = dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
    ASSERT_NE(facade, nullptr);
    EXPECT_TRUE(facade->GetApplication());
    EXPECT_NE(GetErrorHandler(), nullptr);
    EXPECT_THAT(Asked(), IsEmpty());
    // The null result is refused before the body runs, so the facade is still there for the next
    // call to tear down.
    EXPECT_EQ(plugin->RhpPluginFinalCleanup(nullptr), RP_E_POINTER);
    int result = 0;
    EXPECT_EQ(plugin->RhpPluginFinalCleanup(&result), RP_S_OK);
    EXPECT_EQ(GetRhapsodyInterface(), nullptr);
    EXPECT_EQ(GetErrorHandler(), nullptr);
}

TEST_F(EntryTest, AMissingInstallKeyOrValueStopsStartUpWithABoxAtEveryLevel) {
    const std::string key = "SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4";
    // Level 0 is set to show that these boxes appear regardless of the interaction level.
    SetUserInteractionLevel(0);
    WriteRegistry(false, "");
    Connect();
    WriteRegistry(true, "");
    Connect();
    // A value of 1025 characters is refused with the same message, 25006, as a missing one.
    WriteRegistry(true, std::string(1025, 'x'));
    Connect();
    const std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], LoadMessage(25005, "", "", "", key));
    EXPECT_EQ(asked[1], LoadMessage(25006, "", "", "", key));
    EXPECT_EQ(asked[2], LoadMessage(25006, "", "", "", key));
    EXPECT_EQ(GetRhapsodyInterface(), nullptr);
    // Inactive: the later methods answer and do nothing.
    EXPECT_EQ(Invoke(), 1);
    EXPECT_EQ(Saving(), 1);
    EXPECT_EQ(Cleanup(), 1);
    EXPECT_FALSE(Exists(data));
    // Still three: the calls made while inactive answer 1 without raising a further box.
    EXPECT_EQ(Asked().size(), 3u);
}

TEST_F(EntryTest, TheHostLanguageChoosesTheTextTable) {
    // Another language loads nothing.
    model->setLanguage("DE");
    Connect();
    EXPECT_EQ(GetQMXApp()->GetResourceLanguage(), 1);
    int result = 0;
    // The facade has to go before the next start-up. A second start-up keeps an existing one, and
    // the null check below would then fail.
    plugin->RhpPluginFinalCleanup(&result);

    // A missing table stops the start-up: no facade, and the add-in stays inactive.
    model->setLanguage("CN");
    Connect();
    const std::string table = install + "/install/RhapQMXResCHS.txt";
    // Exactly one box in total, so the earlier start with "DE" raised none.
    EXPECT_THAT(Asked(), ElementsAre(LoadMessage(25028, "", "", "", table)));
    EXPECT_EQ(GetRhapsodyInterface(), nullptr);
    EXPECT_EQ(Invoke(), 1);
    EXPECT_FALSE(Exists(data));

    // A table that loads serves the later texts; ids it lacks keep their English text.
    WriteAll(table, "25017\tLocalized frame\n");
    // No cleanup is needed before this start, because the failed one left no facade behind.
    Connect();
    EXPECT_NE(GetRhapsodyInterface(), nullptr);
    EXPECT_EQ(GetQMXApp()->GetResourceLanguage(), 2);
    EXPECT_EQ(LoadMessage(25017), "Localized frame");
    EXPECT_EQ(LoadMessage(25011), "Error: Rhapsody QMX is not available.");
    Invoke();
    ASSERT_NE(GetQMXEntry()->GetMainFrame(), nullptr);
    EXPECT_EQ(hostWindow.owned().size(), 1u);
    EXPECT_EQ(hostWindow.owned()[0]->text(), "Localized frame");
}

TEST_F(EntryTest, TheProductsRegistrationIsOnlyLogged) {
    SetUserInteractionLevel(0);
    Connect();
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody Probatron\\2.8.4";
    EXPECT_THAT(Logged(), ElementsAre("WARNING: " + LoadMessage(25008, "", "", "", key)));
    EXPECT_FALSE(GetQMXApp()->IsProbatronAvailable());
    EXPECT_EQ(GetQMXApp()->GetProbatronModule(), nullptr);
    // Asking for the module returned null without logging again, so the single start-up warning is
    // not repeated.
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_THAT(Asked(), IsEmpty());

    // A registered folder without the library.
    ClearMessageLog();
    const std::string folder = base + "/probatron";
    WriteRegistry(true, install + "/install", folder);
    // Called directly, this reads the registry again, so the new folder is noticed without another
    // start-up.
    EXPECT_FALSE(GetQMXEntry()->ReadProbatronPath());
    EXPECT_THAT(Logged(), ElementsAre("WARNING: " + LoadMessage(25010, "", "", "", folder + "/libProbatron.so")));
    // An empty file is enough, so this check looks for the library's presence and does not load
    // it.
    WriteAll(folder + "/libProbatron.so", "");
    EXPECT_TRUE(GetQMXEntry()->ReadProbatronPath());
    EXPECT_TRUE(GetQMXApp()->IsProbatronAvailable());
    EXPECT_EQ(GetQMXApp()->GetProbatronDir(), folder);
}

TEST_F(EntryTest, ASecondStartUpKeepsTheFacadeAndRestartsTheLog) {
    Connect();
    // The raw pointers are kept only to compare identity: the second start-up must reuse both
    // objects, not replace them.
    QMXModelFacade* facade = GetRhapsodyInterface();
    QMXErrorHandler* handler = GetErrorHandler();
    // Written between the two start-ups, so its absence at the end shows that the log was begun
    // afresh and not appended to.
    WriteAll(project + "qmx.log", "old lines\n");
    Connect();
    EXPECT_EQ(GetRhapsodyInterface(), facade);
    EXPECT_EQ(GetErrorHandler(), handler);
    EXPECT_EQ(ReadAll(project + "qmx.log").find("old lines"), std::string::npos);
}

// An application object that refuses the host's application interface.
class RefusingApplication final : public IRPApplication {
public:
    // The out pointer is emptied on refusal, as COM requires, so a caller cannot go on using an
    // old one.
    RPStatus QueryInterface(const RPIID&, std::shared_ptr<void>* out) override {
        if (out)
            out->reset();
        return RP_E_NOINTERFACE;
    }
    // This and the methods below fail without writing to their out-parameters, so no part of the
    // add-in can get useful data from this object.
    RPStatus activeProject(std::shared_ptr<IRPProject>*) override { return RP_E_FAIL; }
    RPStatus version(std::string*) override { return RP_E_FAIL; }
    RPStatus buildNo(std::string*) override { return RP_E_FAIL; }
    RPStatus language(std::string*) override { return RP_E_FAIL; }
    RPStatus generate() override { return RP_E_FAIL; }
    RPStatus regenerate() override { return RP_E_FAIL; }
    RPStatus make() override { return RP_E_FAIL; }
    RPStatus setComponent(const std::string&) override { return RP_E_FAIL; }
    RPStatus setConfiguration(const std::string&) override { return RP_E_FAIL; }
    RPStatus getSelectedElement(RPModelElementPtr*) override { return RP_E_FAIL; }
    RPStatus highLightElement(const RPModelElementPtr&) override { return RP_E_FAIL; }
    RPStatus getOMROOT(std::string*) override { return RP_E_FAIL; }
    RPStatus writeToOutputWindow(const std::string&, const std::string&) override { return RP_E_FAIL; }
    RPStatus clearOutputWindow(const std::string&) override { return RP_E_FAIL; }
};

TEST_F(EntryTest, WithoutTheApplicationInterfaceTheToolCannotBeOpened) {
    int result = 0;
    // The refusal does not show in the result: the call still succeeds with 1, and the facade
    // exists but holds no application.
    ASSERT_EQ(plugin->RhpPluginSetApplication(std::make_shared<RefusingApplication>(), &result), RP_S_OK);
    EXPECT_EQ(result, 1);
    auto* facade = dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
    ASSERT_NE(facade, nullptr);
    EXPECT_FALSE(facade->GetApplication());
    EXPECT_EQ(GetErrorHandler(), nullptr);
    Invoke();
    // The list covers both the start-up and the invocation, and ElementsAre also fixes the order
    // of the two boxes.
    EXPECT_THAT(Asked(), ElementsAre(LoadMessage(25001), LoadMessage(25012)));
    EXPECT_EQ(GetQMXEntry()->GetMainFrame(), nullptr);
    // A facade without an application still counts as one to tear down, hence 999 and not 1.
    EXPECT_EQ(Cleanup(), 999);
}

}  // namespace
