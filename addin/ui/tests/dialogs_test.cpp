// The dialogs of the main window's commands: the choice of a code-generation configuration, the
// project settings, the test definition options with the text editor.
#include "entry_fixture.h"

#include "CPPExtern.h"
#include "EditDialog.h"
#include "QMX2RhapsodyInterface.h"
#include "QMX4Rhapsody.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMXCommands.h"
#include "QMXConfiguration.h"
#include "QMXFilterDlg.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXSelCodeGenDlg.h"
#include "QMXSettingsDlg.h"
#include "CPPInterface.h"
#include "QMXBrowserView.h"
#include "host_element.h"
#include "qmxmaindlg.h"
#include "ui_controls.h"
#include "ui_system.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// Tests here queue a handler with user.push_dialog before they call do_modal. The handler runs
// against the open dialog and plays the user, and do_modal returns once it has closed the dialog;
// the expectations after do_modal then check what was written back to the members.
class DialogsTest : public EntryTest {
protected:
    // The base SetUp creates the plug-in object that Connect and Invoke call, so it has to come
    // first. Both check the returned status themselves, and their result values are not needed
    // here.
    void SetUp() override {
        EntryTest::SetUp();
        Connect();
        Invoke();
    }
    // Fetches a child as a concrete control class, so the kind of control behind an id is tested
    // along with its state; the id is printed when the check fails.
    template <typename T>
    static T& Control(qmxui::Dialog& d, int id) {
        auto* c = dynamic_cast<T*>(d.child(id));
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }
    static bool Visible(qmxui::Dialog& d, int id) { return d.child(id)->visible(); }
    static qmxui::Point At(qmxui::Dialog& d, int id) { return {d.child(id)->rect().left, d.child(id)->rect().top}; }
};

TEST_F(DialogsTest, TheConfigurationChoiceListsFullNamesAndEnablesOkOnlyWithASelection) {
    // The two entries come from the fixture's model: its component P has the configurations A and
    // B, which the dialog lists as "P::A" and "P::B".
    const QMXConfigurationList list = GetProjectFacade()->GetExecutableConfigurations();
    ASSERT_EQ(list.size(), 2u);
    QMXSelCodeGenDlg dlg(list, nullptr);
    dlg.m_strPrompt = LoadMessage(25210);
    // No configuration is selected at the start, so OK has to begin disabled, and it is only
    // enabled by the selection further down.
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_EQ(d.text(), "Select Code Generation Configuration");
        EXPECT_EQ(d.child(QMXSelCodeGenDlg::IDC_PROMPT)->text(), LoadMessage(25210));
        EXPECT_THAT(Control<qmxui::ListBox>(d, QMXSelCodeGenDlg::IDC_LIST).items(), ElementsAre("P::A", "P::B"));
        EXPECT_FALSE(d.child(qmxui::kIdOk)->enabled());
        EXPECT_EQ(d.child(qmxui::kIdCancel)->text(), "Cancel");
        // The smallest size, and the layout at a size.
        d.resize(10, 10);
        // A request for 10 by 10 is raised to the minimum of 300 by 140.
        EXPECT_EQ(d.rect().width(), 300);
        EXPECT_EQ(d.rect().height(), 140);
        d.resize(500, 400);
        // At 500 by 400 the prompt and the list keep 20 at each side (20 to 480). The list ends at
        // 360, 10 above the buttons, and these keep their size of 75 by 23 instead of growing with
        // the window.
        EXPECT_EQ(d.child(QMXSelCodeGenDlg::IDC_PROMPT)->rect(), (qmxui::Rect{20, 20, 480, 50}));
        EXPECT_TRUE(d.child(QMXSelCodeGenDlg::IDC_PROMPT)->visible());
        EXPECT_EQ(d.child(QMXSelCodeGenDlg::IDC_LIST)->rect(), (qmxui::Rect{20, 60, 480, 360}));
        EXPECT_EQ(d.child(qmxui::kIdOk)->rect(), (qmxui::Rect{20, 370, 95, 393}));
        EXPECT_EQ(d.child(qmxui::kIdCancel)->rect(), (qmxui::Rect{120, 370, 195, 393}));
        // Indexes count from zero, so 1 is the second entry, "P::B". A selection made through the
        // control must enable OK just as a mouse click would.
        Control<qmxui::ListBox>(d, QMXSelCodeGenDlg::IDC_LIST).select(1);
        EXPECT_TRUE(d.child(qmxui::kIdOk)->enabled());
        d.click(qmxui::kIdOk);
    });
    EXPECT_EQ(dlg.do_modal(), qmxui::kIdOk);
    EXPECT_EQ(dlg.m_strSelectedName, "P::B");
}

TEST_F(DialogsTest, AnEmptyConfigurationChoiceClosesOnlyWithCancel) {
    const QMXConfigurationList none;
    QMXSelCodeGenDlg dlg(none, nullptr);
    dlg.m_strPrompt = LoadMessage(25211);
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_EQ(d.child(QMXSelCodeGenDlg::IDC_PROMPT)->text(), "No Rhapsody Code Generation Configurations found.");
        EXPECT_EQ(Control<qmxui::ListBox>(d, QMXSelCodeGenDlg::IDC_LIST).count(), 0);
        // With nothing to select OK stays disabled, so the click is reported as not carried out
        // and the dialog remains open.
        EXPECT_FALSE(d.click(qmxui::kIdOk));
        EXPECT_TRUE(d.visible());
        EXPECT_TRUE(d.click(qmxui::kIdCancel));
    });
    EXPECT_EQ(dlg.do_modal(), qmxui::kIdCancel);
    EXPECT_EQ(dlg.m_strSelectedName, "");
}

TEST_F(DialogsTest, SettingsEditTheLengthOnlyWhileTruncatingAndRefuseAText) {
    QMXSettingsDlg dlg(nullptr);
    dlg.m_bTruncate = 0;
    dlg.m_nMaxMessages = 250;
    dlg.m_bReturnValues = 0;
    // The handler captures by reference because it reads dlg's members while the dialog is still
    // open; dlg outlives the handler, which runs inside do_modal.
    user.push_dialog([&](qmxui::Dialog& d) {
        EXPECT_EQ(d.text(), "Rhapsody QMX Settings");
        EXPECT_EQ(d.child(QMXSettingsDlg::IDC_TRUNCATE)->text(), "Truncate Test Cases after N messages:");
        EXPECT_EQ(d.child(QMXSettingsDlg::IDC_MAX_MESSAGES)->text(), "250");
        // The test sets no member for this box, so the check covers the dialog's own default.
        EXPECT_TRUE(Control<qmxui::CheckBox>(d, QMXSettingsDlg::IDC_OBJECT_NAMES).checked());
        auto& length = Control<qmxui::Edit>(d, QMXSettingsDlg::IDC_MAX_MESSAGES);
        EXPECT_FALSE(length.enabled());
        // type returns false on a disabled field, so the 250 is left as it was.
        EXPECT_FALSE(length.type("9"));
        d.click(QMXSettingsDlg::IDC_TRUNCATE);
        EXPECT_TRUE(length.enabled());
        // The check box writes to its member at the click and does not wait for OK.
        EXPECT_EQ(dlg.m_bTruncate, 1);
        // The field takes letters while typing; the refusal comes only when OK reads the number.
        // OK then shows a message, leaves the dialog open and puts the focus back into the field.
        length.type("abc");
        d.click(qmxui::kIdOk);
        EXPECT_TRUE(d.visible());
        EXPECT_TRUE(length.has_focus());
        // type replaces the whole text. If it appended, the field would hold "abc40" and the
        // second OK would be refused as well.
        length.type("40");
        d.click(QMXSettingsDlg::IDC_WARN_NOT_ANIMATED);
        d.click(qmxui::kIdOk);
    });
    EXPECT_EQ(dlg.do_modal(), qmxui::kIdOk);
    // The list covers everything asked since SetUp, so it also shows that the second OK and the
    // start of the plug-in raised no message.
    EXPECT_THAT(Asked(), ElementsAre("Please enter a positive integer."));
    EXPECT_EQ(dlg.m_bTruncate, 1);
    EXPECT_EQ(dlg.m_nMaxMessages, 40u);
    EXPECT_EQ(dlg.m_bWarnNotAnimated, 1);
    EXPECT_EQ(dlg.m_bReturnValues, 0);

    // Unchecking truncation disables the length again and keeps its value.
    QMXSettingsDlg again(nullptr);
    again.m_bTruncate = 1;
    again.m_nMaxMessages = 7;
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_TRUE(d.child(QMXSettingsDlg::IDC_MAX_MESSAGES)->enabled());
        d.click(QMXSettingsDlg::IDC_TRUNCATE);
        EXPECT_FALSE(d.child(QMXSettingsDlg::IDC_MAX_MESSAGES)->enabled());
        d.click(qmxui::kIdOk);
    });
    EXPECT_EQ(again.do_modal(), qmxui::kIdOk);
    EXPECT_EQ(again.m_bTruncate, 0);
    EXPECT_EQ(again.m_nMaxMessages, 7u);
}

// Adds a component for P::A with one configuration below it, and a set of folders and files on
// disk against which the dialog checks paths. Messages raised during this preparation are left out
// of what NewAsked and NewLogged return.
class FilterTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        root = GetQMXApp()->GetQMXMain();
        component = root->CreatNewQMXComponent("P::A");
        ASSERT_NE(component, nullptr);
        configuration = root->CreateNewQMXConfiguration(component, nullptr);
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use both
        // pointers without checking them again.
        ASSERT_NE(configuration, nullptr);
        dirA = base + "/dirA";
        dirB = base + "/dirB";
        fs::create_directories(dirA);
        fs::create_directories(dirB);
        fs::create_directories(base + "/sys");
        // Each file lies in just one folder, so finding it proves which folder was searched. dirA
        // stays empty and serves only as an existing path.
        WriteAll(base + "/sys/only_in_sys.cpp", "");
        WriteAll(dirB + "/only_in_b.cpp", "");
        const std::string sys = base + "/sys";
        // Replaces the fixture's probe, which answers with an empty string. The folder is captured
        // by value because the probe is called long after this function's local has gone; the base
        // TearDown removes it.
        CPPExtern::SetIncludeFolderProbe([sys](std::shared_ptr<IRPConfiguration>) { return "gcc|" + sys; });
        // What making the component asked and logged (its synchronisation) is not the dialog's.
        asked0_ = Asked().size();
        logged0_ = Logged().size();
    }
    std::vector<std::string> NewAsked() const { return Tail(Asked(), asked0_); }
    std::vector<std::string> NewLogged() const { return Tail(Logged(), logged0_); }
    // Returns the entries from index from onwards: of three entries with from 2, only the last.
    // The index is limited to the size, so a list that has become shorter than the baseline gives
    // an empty result and not an iterator beyond the end.
    static std::vector<std::string> Tail(const std::vector<std::string>& all, std::size_t from) {
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    // Answers the text editor with the text (OK) or Cancel (no text).
    void Edit(const char* text) {
        // The text is copied because callers pass c_str() of a temporary string, which is
        // destroyed before the queued handler runs.
        std::string t = text != nullptr ? text : "";
        // Kept apart from the text so that an empty text confirmed with OK stays different from
        // nullptr, which means Cancel.
        const bool ok = text != nullptr;
        user.push_dialog([t, ok](qmxui::Dialog& d) {
            EXPECT_EQ(d.text(), "Text Editor");
            if (ok)
                static_cast<qmxui::Edit*>(d.child(EditDialog::IDC_TEXT))->type(t);
            d.click(ok ? qmxui::kIdOk : qmxui::kIdCancel);
        });
    }
    QMXMain* root = nullptr;
    QMXAbstractComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    std::string dirA;
    std::string dirB;

private:
    std::size_t asked0_ = 0;
    std::size_t logged0_ = 0;
};

TEST_F(FilterTest, AComponentShowsOnlyTheFilesAndAConfigurationOnlyTheComputation) {
    QMXFilterDlg forComponent(nullptr);
    // Only m_pObject is set; the component case needs no m_pConfiguration.
    forComponent.m_pObject = component;
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_EQ(d.text(), "Test Definition Options");
        EXPECT_EQ(d.rect().width(), 420);
        EXPECT_EQ(d.rect().height(), 250);
        for (int id : {3015, 3016, 3009, 3010, 3017, 3011, 3018, 3014, 3013, 3019, 3012})
            EXPECT_FALSE(Visible(d, id)) << id;
        EXPECT_EQ(At(d, 3015), (qmxui::Point{0, 0}));
        EXPECT_EQ(At(d, 2173), (qmxui::Point{11, 18}));
        EXPECT_EQ(At(d, 2112), (qmxui::Point{24, 101}));
        EXPECT_EQ(At(d, 2121), (qmxui::Point{236, 54}));
        EXPECT_EQ(At(d, qmxui::kIdCancel), (qmxui::Point{120, 170}));
        EXPECT_EQ(d.child(2171)->text(), "Additional Include Paths:");
        EXPECT_TRUE(Control<qmxui::Edit>(d, 2112).read_only());
        d.click(qmxui::kIdCancel);
    });
    EXPECT_EQ(forComponent.do_modal(), qmxui::kIdCancel);

    QMXFilterDlg forConfiguration(nullptr);
    // For a configuration both members point to the same object.
    forConfiguration.m_pObject = configuration;
    forConfiguration.m_pConfiguration = configuration;
    // These start values pick the radio buttons checked below: strategy 1 goes with 3010 and
    // timeout handling 0 with 3014.
    forConfiguration.m_nSearchStrategy = 1;
    forConfiguration.m_nTimeoutHandling = 0;
    forConfiguration.m_nBeamWidth = 500;
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_EQ(d.rect().width(), 510);
        EXPECT_EQ(d.rect().height(), 270);
        for (int id : {2173, 2172, 2119, 2121, 2171, 2112, 2114})
            EXPECT_FALSE(Visible(d, id)) << id;
        EXPECT_EQ(At(d, qmxui::kIdOk), (qmxui::Point{11, 190}));
        EXPECT_TRUE(Control<qmxui::RadioButton>(d, 3010).checked());
        EXPECT_TRUE(Control<qmxui::RadioButton>(d, 3014).checked());
        EXPECT_EQ(d.child(3013)->text(), "Timestep");
        // Digits only: typing drops the rest.
        Control<qmxui::Edit>(d, 3011).type("1x2 ");
        // The minus sign is dropped like any other non-digit, so "-25" ends up as 25. In the same
        // way "1x2 " becomes 12 in the field above.
        Control<qmxui::Edit>(d, 3012).type("-25");
        // The two pairs number their buttons in opposite directions: 3009 stands for 0 and 3010
        // for 1, while 3013 stands for 1 and 3014 for 0. The two clicks therefore turn strategy 1
        // into 0 and timeout handling 0 into 1.
        d.click(3009);
        d.click(3013);
        d.click(qmxui::kIdOk);
    });
    EXPECT_EQ(forConfiguration.do_modal(), qmxui::kIdOk);
    EXPECT_EQ(forConfiguration.m_nSearchStrategy, 0);
    EXPECT_EQ(forConfiguration.m_nTimeoutHandling, 1);
    EXPECT_EQ(forConfiguration.m_nBeamWidth, 12);
    EXPECT_EQ(forConfiguration.m_nTimeStep, 25);

    // An emptied number is refused by the exchange; the dialog stays open.
    QMXFilterDlg empty(nullptr);
    empty.m_pObject = configuration;
    empty.m_pConfiguration = configuration;
    user.push_dialog([](qmxui::Dialog& d) {
        Control<qmxui::Edit>(d, 3012).type("");
        d.click(qmxui::kIdOk);
        EXPECT_TRUE(d.visible());
        d.click(qmxui::kIdCancel);
    });
    EXPECT_EQ(empty.do_modal(), qmxui::kIdCancel);
    // One message for all three dialogs of this test: the two before the emptied number closed
    // without asking anything.
    EXPECT_THAT(NewAsked(), ElementsAre("Please enter an integer."));
}

TEST_F(FilterTest, IncludePathsAreAcceptedOnlyWhenEveryEntryExists) {
    QMXFilterDlg dlg(nullptr);
    dlg.m_pObject = component;
    // No folder of this name is created. Confirming the same text again still raises no message,
    // so unchanged text is accepted before any path is looked up.
    dlg.m_strIncludePaths = "old";
    user.push_dialog([&](qmxui::Dialog& d) {
        // One existing and one missing folder: refused with one line, nothing changed.
        Edit((dirA + ", missing").c_str());
        // The click opens the text editor as a second modal dialog inside this one. The handler
        // queued just before answers it, so each Edit call must come directly before its click.
        d.click(QMXFilterDlg::IDC_INCLUDES_EDIT);
        // The list is taken as a whole or not at all: the existing dirA is not kept when the entry
        // beside it is missing.
        EXPECT_EQ(d.child(QMXFilterDlg::IDC_INCLUDES)->text(), "old");
        // Unchanged text or Cancel: nothing, and no message.
        Edit("old");
        d.click(QMXFilterDlg::IDC_INCLUDES_EDIT);
        Edit(nullptr);
        d.click(QMXFilterDlg::IDC_INCLUDES_EDIT);
        // Accepted: shown with ";" between the entries.
        Edit((dirA + "," + dirB).c_str());
        d.click(QMXFilterDlg::IDC_INCLUDES_EDIT);
        EXPECT_EQ(d.child(QMXFilterDlg::IDC_INCLUDES)->text(), dirA + ";" + dirB);
        d.click(qmxui::kIdOk);
    });
    EXPECT_EQ(dlg.do_modal(), qmxui::kIdOk);
    // Only the missing entry is named, without the blank that followed the comma. Being the only
    // message, it also shows that the unchanged text, Cancel and the accepted list stayed silent.
    EXPECT_THAT(NewAsked(), ElementsAre("Cannot change additional include path:\nPath 'missing' does not exist.\n"));
    EXPECT_EQ(dlg.m_strIncludePaths, dirA + ";" + dirB);
}

TEST_F(FilterTest, SourceFilesAreFoundAsWrittenOrInAnIncludeFolder) {
    SetUserInteractionLevel(0);
    QMXFilterDlg dlg(nullptr);
    dlg.m_pObject = component;
    // Set before the dialog opens, so that only_in_b.cpp can be found through the component's own
    // include paths.
    dlg.m_strIncludePaths = dirB;
    user.push_dialog([&](qmxui::Dialog& d) {
        // At level 0 the refusal goes to the log.
        Edit("only_in_sys.cpp; nowhere.cpp");
        d.click(QMXFilterDlg::IDC_SOURCES_EDIT);
        // only_in_sys.cpp would have been found through the probe's folder, but the missing second
        // file refuses the whole text.
        EXPECT_EQ(d.child(QMXFilterDlg::IDC_SOURCES)->text(), "");
        // Covers three ways to find a file: through the probe's folder, through dirB and by its
        // full path. The ";;" adds an empty entry, which must not be reported as a missing file.
        Edit(("only_in_sys.cpp, only_in_b.cpp;;" + base + "/sys/only_in_sys.cpp").c_str());
        d.click(QMXFilterDlg::IDC_SOURCES_EDIT);
        d.click(qmxui::kIdOk);
    });
    EXPECT_EQ(dlg.do_modal(), qmxui::kIdOk);
    EXPECT_TRUE(NewAsked().empty());
    EXPECT_THAT(NewLogged(), ElementsAre("ERROR: Cannot change additional sourcefiles:\nFile 'nowhere.cpp' does not exist.\n"));
    // Only the comma is turned into ";". The blank after it and the doubled ";;" stay as typed, so
    // the text is stored nearly as written and not rebuilt from the single entries.
    EXPECT_EQ(dlg.m_strSourceFiles, "only_in_sys.cpp; only_in_b.cpp;;" + base + "/sys/only_in_sys.cpp");
}

TEST_F(DialogsTest, ReturnInTheTextEditorPressesOk) {
    EditDialog dlg(nullptr);
    dlg.m_strText = "a";
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_EQ(d.child(qmxui::kIdCancel)->text(), "Cancel");
        d.resize(10, 10);
        EXPECT_EQ(d.rect().width(), 350);
        d.resize(400, 300);
        // At 400 by 300 the text keeps 20 at the left, top and right and ends at 260, 10 above the
        // buttons, which stay 70 by 23.
        EXPECT_EQ(d.child(EditDialog::IDC_TEXT)->rect(), (qmxui::Rect{20, 20, 380, 260}));
        EXPECT_EQ(d.child(qmxui::kIdCancel)->rect(), (qmxui::Rect{100, 270, 170, 293}));
        static_cast<qmxui::Edit*>(d.child(EditDialog::IDC_TEXT))->type("a;b");
        // No button is clicked in this handler, so the kIdOk below can only come from Return. The
        // stored text is exactly "a;b", which shows that the key left no line break in the field.
        static_cast<qmxui::Edit*>(d.child(EditDialog::IDC_TEXT))->press_key(qmxui::kVkReturn);
        static_cast<qmxui::ModalDialog&>(d).press_return();
    });
    EXPECT_EQ(dlg.do_modal(), qmxui::kIdOk);
    EXPECT_EQ(dlg.m_strText, "a;b");
}

TEST_F(DialogsTest, NewComponentThenGenerateFromTheContextMenuStartsARun) {
    // New Testing Component: the executable configurations to choose from; OK adds, selects, saves.
    QMXMainDlg* frame = GetQMXEntry()->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // OnFileNewComponent opens the choice modally and does not return until it is answered, so the
    // answer has to be queued first.
    user.push_dialog([](qmxui::Dialog& d) {
        EXPECT_EQ(d.child(QMXSelCodeGenDlg::IDC_PROMPT)->text(), LoadMessage(25210));
        static_cast<qmxui::ListBox*>(d.child(QMXSelCodeGenDlg::IDC_LIST))->select(0);
        d.click(qmxui::kIdOk);
    });
    frame->OnFileNewComponent();
    QMXBrowserView& tree = *frame->m_pTreeView;
    ASSERT_NE(tree.root_item(), nullptr);
    EXPECT_EQ(tree.selected(), tree.root_item());
    EXPECT_EQ(frame->GetSelectedObject()->GetType(), 1);
    // No save command is called in this test; adding the component has to write the file by
    // itself.
    EXPECT_TRUE(fs::exists(data + "/Shop.xml"));

    // A new configuration below it, then Generate Test Cases from the configuration's menu.
    frame->OnFileNewConfiguration();
    // The new configuration is expected to be the selection already. The type tells the two kinds
    // apart: 1 for the component above, 2 for the configuration.
    QMXAbstractCC* configuration = frame->GetSelectedObject();
    ASSERT_NE(configuration, nullptr);
    ASSERT_EQ(configuration->GetType(), 2);
    bool ran = false;
    // Stands in for the real run: it only notes that it was called and reports 0.
    CPPInterface::SetRunFunction([&ran](QMXConfiguration*) {
        ran = true;
        return 0;
    });
    // The menu is answered while it is open, so the choice is queued before context_menu is
    // called.
    user.push_menu("Generate Test Cases");
    // The row of the configuration lies below the root item, so the branch is opened before its
    // rectangle is asked for.
    tree.ExpandBranch(tree.root_item(), qmxui::Expand::Expand);
    qmxui::Rect row;
    ASSERT_TRUE(tree.item_rect(tree.selected(), &row));
    // item_rect works in client coordinates while context_menu takes a screen position. The 5
    // added to each side puts the point inside the row and not on its edge.
    tree.context_menu(&tree, tree.client_to_screen(qmxui::Point{row.left + 5, row.top + 5}));
    // Pumping gives the chosen command the chance to start its run; a wait on a flag that is not
    // yet set would end at once. ran is read only after the flag has dropped again.
    qmxui::pump();
    qmxui::wait_while([] { return GetQMXApp()->IsRunInProgress(); });
    EXPECT_TRUE(ran);
    // The function refers to the local ran, so it is removed before the test returns; the reset in
    // TearDown would come after ran has gone.
    CPPInterface::SetRunFunction(nullptr);
}

// A component whose code-generation configuration uses the old framework's compatibility interface
// offers the reset of the framework properties on its items; the reset asks first and then removes
// the overrides, after which the entry is gone.
TEST_F(DialogsTest, TheOldFrameworkOffersTheResetOfItsFrameworkProperties) {
    QMXMainDlg* frame = GetQMXEntry()->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    user.push_dialog([](qmxui::Dialog& d) {
        static_cast<qmxui::ListBox*>(d.child(QMXSelCodeGenDlg::IDC_LIST))->select(0);  // P::A
        d.click(qmxui::kIdOk);
    });
    frame->OnFileNewComponent();
    frame->OnFileNewConfiguration();
    QMXBrowserView& tree = *frame->m_pTreeView;
    const qmxui::TreeItem componentItem = tree.root_item();
    const qmxui::TreeItem configurationItem = tree.first_child(componentItem);
    ASSERT_NE(configurationItem, nullptr);
    tree.ExpandBranch(componentItem, qmxui::Expand::Expand);
    // The whole line with its id and line end, as the recorded menu text shows it, so that a find
    // cannot match a longer caption.
    const char* const kEntry = "item 32813 \"Reset Rhapsody CG Configuration Properties\"\n";
    // The menu of the item (right-clicked, answered with nothing) and whether the command is enabled.
    auto menu = [&](qmxui::TreeItem item, const std::string& choose = "") {
        // An empty choice closes the menu without a command, for calls that only want to read its
        // entries.
        if (choose.empty())
            user.push_menu_none();
        else
            user.push_menu(choose);
        tree.right_click(item);
        qmxui::pump();
        // The requests pile up over the test, so the newest one belongs to this click. Without any
        // menu the result is empty.
        return user.menu_requests().empty() ? std::string() : user.menu_requests().back();
    };

    // The new framework: neither the entry nor the command.
    for (qmxui::TreeItem item : {componentItem, configurationItem}) {
        EXPECT_EQ(menu(item).find(kEntry), std::string::npos);
        EXPECT_FALSE(frame->command_enabled(kCmdResetCGProperties));
    }

    qmxhost::HostElementPtr configuration = model->findConfiguration("P::A");
    ASSERT_NE(configuration, nullptr);
    // Written straight into the host's model, past the facade. P::A is the configuration chosen
    // for the component above, so this is the one both items depend on.
    configuration->setProperty("CPP_CG.Framework.UseRhp5CompatibilityAPI", "True");
    configuration->setProperty("CPP_CG.Framework.TimeoutId", "17");
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // The menus above have already been built with the old property values, so the caches are
    // emptied to make the facade read the new ones.
    facade->ClearCaches();
    for (qmxui::TreeItem item : {componentItem, configurationItem}) {
        EXPECT_THAT(menu(item), testing::HasSubstr(std::string("item 32785 \"Generate Port Relay Operations\"\n  ") +
                                                   kEntry + "  separator\n"));
        EXPECT_TRUE(frame->command_enabled(kCmdResetCGProperties));
    }

    // No keeps the properties; Yes removes them, and the entry goes with them.
    const RPConfigurationPtr bound = frame->GetSelectedObject()->GetRhapsodyConfiguration();
    // The pointer is kept for the rest of the test, so the properties are read from the same
    // configuration before and after the reset.
    ASSERT_NE(bound, nullptr);
    user.push(qmxui::Answer::No);
    menu(configurationItem, "Reset Rhapsody CG Configuration Properties");
    EXPECT_EQ(Asked().back(), "Do you really want to reset Rhapsody 5.X Compatibility Settings?");
    // The override is still there, so No has to leave the properties untouched even though the
    // command itself was run.
    EXPECT_EQ(facade->GetPropertyValue(bound, "CPP_CG.Framework.TimeoutId"), "17");
    user.push(qmxui::Answer::Yes);
    menu(configurationItem, "Reset Rhapsody CG Configuration Properties");
    // Makes the reads below ask the host again, so they test the model and not a remembered value.
    facade->ClearCaches();
    // A property without an override reads as an empty string here.
    EXPECT_EQ(facade->GetPropertyValue(bound, "CPP_CG.Framework.TimeoutId"), "");
    EXPECT_FALSE(facade->UsesRhp5CompatibilityAPI(bound));
    EXPECT_EQ(menu(componentItem).find(kEntry), std::string::npos);
    EXPECT_FALSE(frame->command_enabled(kCmdResetCGProperties));
}

}  // namespace
