// The tool's life cycle with the active project: opening, saving, the move after a save under a
// new name, project changes and the tear-down.
#include "entry_fixture.h"

#include <algorithm>

#include "QMX4Rhapsody.h"
#include "QMXAbstractComponent.h"
#include "QMXBrowserView.h"
#include "QMXDataView.h"
#include "QMXAccessors.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "qmxmaindlg.h"
#include "ui_dump.h"
#include "ui_system.h"
#include "win_file.h"

#include <algorithm>

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

namespace {

// Asked anew at each use, because the entry gives null before an opening succeeds and again after
// Cleanup; a pointer kept across a tear-down would point to a destroyed frame.
QMXMainDlg* Frame() { return GetQMXEntry()->GetMainFrame(); }

TEST_F(EntryTest, OpeningCreatesTheDataAndShowsTheFrame) {
    Connect();
    EXPECT_EQ(Invoke(), 1);
    // The opening makes three things on disk: the data folder with a file named after the project,
    // the working folder ".tmp" and the backup ".BAK". Later tests rely on the backup when the
    // save question is answered with No.
    EXPECT_TRUE(Exists(data + "/Shop.xml"));
    EXPECT_TRUE(Exists(data + ".tmp"));
    EXPECT_TRUE(Exists(data + ".BAK"));
    EXPECT_EQ(GetQMXApp()->GetProjectDir(), project);
    EXPECT_EQ(GetQMXApp()->GetDataDir(), data);
    ASSERT_NE(Frame(), nullptr);
    // An empty project: the menu, the tree without items, the empty sheet.
    EXPECT_EQ(qmxui::dump(hostWindow),
              "window 0 \"Rhapsody\" [0,0 0x0]\n"
              "  owned frame 0 \"Rhapsody in C++ Morvanic\" [100,100 900x600]\n"
              "    menu\n"
              "      popup \"File\"\n"
              "        item 32788 \"Settings\"\n"
              "        separator\n"
              "        item 32776 \"Exit\"\n"
              "      popup \"Edit\"\n"
              "        item 57634 \"Copy\"\n"
              "        item 57637 \"Paste\"\n"
              "        item 32808 \"Delete\"\n"
              "      popup \"Help\"\n"
              "        item 32786 \"Tutorial\"\n"
              "    splitter 59648 \"\" [0,0 900x600]\n"
              "      tree 59648 \"\" [0,0 300x600]\n"
              "      view 59649 \"\" [306,0 594x600]\n"
              "      sheet 0 \"\" [306,0 594x600]\n"
              "        pages 0, active -1\n"
              "        tabs 12320 \"\" [0,0 584x590]\n");
    EXPECT_TRUE(Frame()->visible());
    EXPECT_FALSE(IsFrameClosing());
    // The frame's image list is known to the application for the windows of lower floors.
    ASSERT_NE(Frame()->m_pImageList, nullptr);
    // The application keeps the bare address while the frame owns the list, so the tear-down has
    // to take it back; the null check after Cleanup covers that.
    EXPECT_EQ(GetQMXApp()->GetMainImageList(), Frame()->m_pImageList.get());

    // A second opening keeps the one frame; the title bar's close only hides it.
    QMXMainDlg* first = Frame();
    EXPECT_TRUE(first->user_close());
    EXPECT_FALSE(first->visible());
    EXPECT_TRUE(first->alive());
    Invoke();
    EXPECT_EQ(Frame(), first);
    EXPECT_TRUE(first->visible());
    // Counts the windows owned by the host: a second frame made by the second opening would show
    // up here even if Frame() still returned the first.
    EXPECT_EQ(hostWindow.owned().size(), 1u);

    // Cleanup gives 999 whether or not a frame was ever opened; the tests of refused openings
    // expect the same value.
    EXPECT_EQ(Cleanup(), 999);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(GetQMXApp()->GetMainImageList(), nullptr);
    // The closing flag stays set after the tear-down. It was false after the opening, so a page
    // exchange can tell a living frame from one that is going.
    EXPECT_TRUE(IsFrameClosing());
    EXPECT_TRUE(hostWindow.owned().empty());
    EXPECT_EQ(GetQMXApp()->GetQMXMain(), nullptr);
    EXPECT_EQ(GetQMXApp()->GetDataDir(), "");
}

TEST_F(EntryTest, TheFrameRectangleFollowsTheDesktop) {
    // The rectangles hold edges, not sizes: {100, 100, 1000, 700} is the 900x600 frame of the dump
    // above. The right and bottom edges are chosen apart from each other: 800x768 gets the right
    // edge 750 with the bottom 700, while 1000x760 gets 750 with 600. An unreadable desktop gets
    // the smallest pair, whatever its size.
    const struct {
        qmxui::Rect desktop;
        bool readable;
        qmxui::Rect frame;
    } cases[] = {
        {{0, 0, 1280, 1024}, true, {100, 100, 1000, 700}},
        {{0, 0, 1000, 760}, true, {100, 100, 750, 600}},
        {{0, 0, 800, 768}, true, {100, 100, 750, 700}},
        {{0, 0, 640, 480}, true, {100, 100, 700, 600}},
        {{0, 0, 1280, 1024}, false, {100, 100, 700, 600}},
    };
    for (const auto& c : cases) {
        qmxui::set_desktop_rect(c.desktop);
        qmxui::set_desktop_unreadable(!c.readable);
        EXPECT_EQ(MainFrameRect(), c.frame) << c.desktop.right << "x" << c.desktop.bottom;
    }
    // The frame made by the opening takes it.
    Connect();
    Invoke();
    ASSERT_NE(Frame(), nullptr);
    // The last case left the desktop unreadable, so the opening uses the fallback and not the
    // 1280x1024 that is still set.
    EXPECT_EQ(Frame()->rect(), (qmxui::Rect{100, 100, 700, 600}));
    // This switch is set by a free function and belongs to no object of the test, so it is turned
    // back by hand before the test ends.
    qmxui::set_desktop_unreadable(false);
}

TEST_F(EntryTest, UnusableProjectDataRefuseTheToolAndAreNeverSaved) {
    WriteAll(data + "/Shop.xml", "<QMX><VERSION>3.10.4</VERSION>");  // cut short
    // At level 0 messages go to the log and not to a box, which is why the refusals are counted in
    // Logged() and Asked() must stay empty.
    SetUserInteractionLevel(0);
    Connect();
    // Opened twice on purpose: the first refusal must not leave a half-open state that silences
    // the second, so the log has to hold the message twice.
    Invoke();
    Invoke();
    EXPECT_EQ(Frame(), nullptr);
    int unavailable = 0;
    for (const auto& line : Logged())
        unavailable += line == "ERROR: " + LoadMessage(25011);
    EXPECT_EQ(unavailable, 2);
    // The flag is raised by hand to give both the save and the tear-down a reason to write.
    // Neither may do so, since the data in memory never came from the file and would replace what
    // the user could still repair.
    GetQMXApp()->SetDataModified(true);
    EXPECT_EQ(Saving(), 1);
    EXPECT_EQ(Cleanup(), 999);
    EXPECT_THAT(Asked(), IsEmpty());
    EXPECT_EQ(ReadAll(data + "/Shop.xml"), "<QMX><VERSION>3.10.4</VERSION>");
}

TEST_F(EntryTest, AProjectNameThatCannotNameItsFoldersIsRefusedWithItsReason) {
    // The data folder is the project folder followed by the name and "_QMX". An empty name would
    // give a folder named only "_QMX", and "../Shop" would lead out of the project folder.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Error: The project name '' is empty; QMX keeps no data for this project. Rename the project."},
        {"../Shop", "Error: The project name '../Shop' is not a plain name (it holds path parts or control "
                    "characters); QMX keeps no data for this project. Rename the project."},
    };
    SetUserInteractionLevel(0);
    for (const auto& [name, refusal] : cases) {
        SCOPED_TRACE(name);
        // The model is exchanged before Connect, and Cleanup ends each round, so the second name
        // starts from a closed tool and not from the remains of the first.
        UseModel(MakeModel(name, project));
        Connect();
        Invoke();
        EXPECT_EQ(Frame(), nullptr);
        // The log is searched rather than compared as a whole, because records other than the
        // refusal may stand in it.
        const std::vector<std::string> logged = Logged();
        EXPECT_NE(std::find(logged.begin(), logged.end(), std::string("ERROR: ") + refusal), logged.end())
            << ::testing::PrintToString(logged);
        EXPECT_EQ(Cleanup(), 999);
    }
}

TEST_F(EntryTest, WithoutAnActiveProjectTheToolDoesNotOpen) {
    Connect();
    // Closed only after Connect, so the tool has its host but finds no active project when it is
    // invoked.
    model->closeProject();
    // The return value is 1 here as well, as after a successful opening; only the message and the
    // missing frame tell the refusal.
    EXPECT_EQ(Invoke(), 1);
    // No level is set in this test, so the text comes as a box; the test with the damaged file
    // gets the same text in its log at level 0.
    EXPECT_THAT(Asked(), ElementsAre(LoadMessage(25011)));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(Cleanup(), 999);
}

TEST_F(EntryTest, TheSaveQuestionSavesOrRestoresTheBackupAtEveryLevel) {
    int round = 0;
    // Four rounds run on one project folder, and what a Yes saved is still there in the next
    // round. Each round therefore has its own mark, 4241 to 4244, so that an old one cannot be
    // mistaken for the new.
    for (int level : {1, 0}) {
        for (qmxui::Answer answer : {qmxui::Answer::Yes, qmxui::Answer::No}) {
            ++round;
            SetUserInteractionLevel(level);
            Connect();
            Invoke();
            QMXMain* root = GetQMXApp()->GetQMXMain();
            ASSERT_NE(root, nullptr);
            // A change written into the data folder after the backup.
            const std::string mark = std::to_string(4240 + round);
            const std::string extra = data + "/extra" + mark + ".txt";
            root->MAX_TRACE_LENGTH = 4240 + round;
            // The mark is in the file before the question is asked. After a No it can disappear
            // only if the folder is really put back from the backup; dropping the changes in
            // memory would not be enough.
            ASSERT_TRUE(root->SaveXML());
            WriteAll(extra, "x");
            // The answer is queued first, because the question is asked and answered inside
            // Cleanup.
            user.push(answer);
            const size_t asked = Asked().size();
            Cleanup();
            // The question appears at level 0 too, where plain messages only go to the log: it
            // needs a decision from the user.
            ASSERT_EQ(Asked().size(), asked + 1);
            EXPECT_EQ(Asked().back(), LoadMessage(25018));
            const bool yes = answer == qmxui::Answer::Yes;
            EXPECT_EQ(ReadAll(data + "/Shop.xml").find(mark) != std::string::npos, yes) << round;
            EXPECT_EQ(Exists(extra), yes) << round;
            // After a Yes the backup is brought up to date and holds the new file as well; after a
            // No it stays as it was, and the file is gone from the data folder too.
            EXPECT_EQ(Exists(data + ".BAK/extra" + mark + ".txt"), yes) << round;
            EXPECT_FALSE(GetQMXApp()->IsDataModified());
        }
    }
    // Without changes nothing is asked.
    const size_t asked = Asked().size();
    // The last round left the modified flag clear, and opening and closing alone must not raise
    // it.
    Connect();
    Invoke();
    Cleanup();
    EXPECT_EQ(Asked().size(), asked);
}

// A description the user typed is still only in its edit when the host saves or closes the
// project (the host's action leaves the focus in the page): both must commit it first.
TEST_F(EntryTest, ATypedDescriptionReachesTheFileOnSaveAndClose) {
    Connect();
    Invoke();
    QMXMain* root = GetQMXApp()->GetQMXMain();
    ASSERT_NE(root, nullptr);
    QMXAbstractComponent* component = root->CreatNewQMXComponent("P::A");
    ASSERT_NE(component, nullptr);
    // The component was created directly in the data and not through the tree, so the tree is
    // refreshed before its item is looked up.
    Frame()->m_pTreeView->RefreshObject(nullptr);
    QMXBrowserView* tree = Frame()->m_pTreeView;
    ASSERT_TRUE(tree->click(tree->FindObjectItem(component)));
    qmxui::PropertyPage* page = Frame()->m_pDataView->GetSheet()->active_page();
    ASSERT_NE(page, nullptr);
    // The cast gives null both for a missing control and for one of another kind, and the check
    // below stops the test in either case.
    auto* description = dynamic_cast<qmxui::Edit*>(page->window()->child(2077));
    ASSERT_NE(description, nullptr);

    ASSERT_TRUE(description->type("saved by the host"));
    // This is the precondition of the test: while the edit has the focus, no loss of focus can
    // have stored the text, so only the save itself can bring it to the component.
    ASSERT_TRUE(description->has_focus());
    Saving();
    EXPECT_EQ(component->DESCRIPTION, "saved by the host");
    EXPECT_THAT(ReadAll(data + "/Shop.xml"), HasSubstr("saved by the host"));

    // Closing with only the typed text changed asks the save question and keeps the text.
    GetQMXApp()->SetDataModified(false);
    // The modified flag was just cleared, so the typed text is the only change. Cleanup has to
    // commit the page before it looks at the flag; in the other order it would ask nothing and
    // lose the text.
    ASSERT_TRUE(description->type("kept on close"));
    user.push(qmxui::Answer::Yes);
    const size_t asked = Asked().size();
    Cleanup();
    ASSERT_EQ(Asked().size(), asked + 1);
    EXPECT_EQ(Asked().back(), LoadMessage(25018));
    EXPECT_THAT(ReadAll(data + "/Shop.xml"), HasSubstr("kept on close"));
}

TEST_F(EntryTest, AProjectChangeReopensTheToolOnlyForAProjectWithToolData) {
    Connect();
    Invoke();
    // A minimised frame still counts as open, as the reopen flag shows after the change.
    Frame()->minimise();
    const std::string other = base + "/other/";
    fs::create_directories(other);
    // The next project has no tool data: the tool stays closed.
    ChangeProject(MakeModel("Next", other));
    EXPECT_TRUE(GetQMXApp()->IsReopenAfterProjectChange());
    EXPECT_EQ(Frame(), nullptr);
    // The data path already points to the next project, but nothing is made on disk until the tool
    // is really opened there.
    EXPECT_FALSE(Exists(other + "Next_QMX"));
    EXPECT_EQ(GetQMXApp()->GetDataDir(), other + "Next_QMX");
    // The log follows the project.
    EXPECT_TRUE(Exists(other + "qmx.log"));

    // Back to the first project, which has its data, with the tool open: it reopens.
    Invoke();
    // The Invoke before this opened the tool for the project "Next", so the change starts from a
    // visible frame.
    ChangeProject(MakeModel("Shop", project));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->visible());
    EXPECT_EQ(GetQMXApp()->GetDataDir(), data);

    // A hidden tool is not reopened.
    Frame()->hide();
    // The project and its data are the same as before, so only the hidden frame can be the reason
    // that the tool stays closed.
    ChangeProject(MakeModel("Shop", project));
    EXPECT_FALSE(GetQMXApp()->IsReopenAfterProjectChange());
    EXPECT_EQ(Frame(), nullptr);
}

// ---- The move after a save under a new name ---------------------------------------------------

class SaveAsTest : public EntryTest {
protected:
    // Plants one file in the working folder and one in the data folder. Their content later tells
    // a folder that was moved or kept from one that was made anew.
    void Open() {
        Connect();
        Invoke();
        WriteAll(data + ".tmp/run.txt", "working");
        WriteAll(data + "/comp/data.txt", "component");
    }
    // The host saved the project as `name` in `folder`.
    void SaveAs(const std::string& name, const std::string& folder) {
        // The folder must end with a slash, since the data path is made by putting the name
        // straight behind it.
        fs::create_directories(folder);
        // The model is exchanged before Saving, because the tool learns the new name and folder
        // only when it handles the save.
        UseModel(MakeModel(name, folder));
        EXPECT_EQ(Saving(), 1);
    }
};

TEST_F(SaveAsTest, ANewNameMovesTheDataAndRestartsTheLog) {
    Open();
    // A working folder of another project in the same place: removing the old ".tmp" must not
    // reach its neighbours.
    const std::string beside = project + "Other_QMX.tmp";
    WriteAll(beside + "/keep.txt", "another project's");
    SaveAs("Renamed", project);
    const std::string moved = project + "Renamed_QMX";
    EXPECT_EQ(GetQMXApp()->GetDataDir(), moved);
    EXPECT_EQ(ReadAll(moved + "/comp/data.txt"), "component");
    // The file named after the project does not go along under its old name; the save writes it
    // anew as Renamed.xml, while the other data are copied as they are.
    EXPECT_FALSE(Exists(moved + "/Shop.xml"));
    EXPECT_TRUE(Exists(moved + "/Renamed.xml"));
    EXPECT_FALSE(Exists(data + ".tmp"));
    EXPECT_TRUE(Exists(data + "/Shop.xml"));  // the old data stay where they were
    EXPECT_EQ(ReadAll(beside + "/keep.txt"), "another project's");

    // Another folder: the log starts there.
    const std::string elsewhere = base + "/moved/";
    // Now the name stays and only the folder differs, which must count as a move as well.
    SaveAs("Renamed", elsewhere);
    EXPECT_EQ(GetQMXApp()->GetProjectDir(), elsewhere);
    EXPECT_TRUE(Exists(elsewhere + "Renamed_QMX/Renamed.xml"));
    EXPECT_TRUE(Exists(elsewhere + "qmx.log"));
    EXPECT_THAT(Asked(), IsEmpty());
}

TEST_F(SaveAsTest, TheSameFolderMovesNothingHoweverItIsSpelt) {
    Open();
    // If this were taken for a move, the working folder would be cleared, so the surviving run.txt
    // shows that nothing was started.
    SaveAs("Shop", project);
    EXPECT_EQ(GetQMXApp()->GetDataDir(), data);
    EXPECT_EQ(ReadAll(data + ".tmp/run.txt"), "working");
    // The project folder through a link: the same directory on disk.
    const std::string link = base + "/link";
    fs::create_directory_symlink(base + "/proj", link);
    // The path text differs while the directory is the same, so comparing the strings would
    // wrongly start a move of the data onto themselves.
    SaveAs("Shop", link + "/");
    EXPECT_EQ(GetQMXApp()->GetDataDir(), data);
    EXPECT_EQ(ReadAll(data + ".tmp/run.txt"), "working");
    EXPECT_TRUE(Exists(data + "/Shop.xml"));
    // Looks for a data folder nested inside the backup, which a copy started by mistake could
    // leave behind.
    EXPECT_FALSE(Exists(link + "/Shop_QMX.BAK/Shop_QMX"));
}

TEST_F(SaveAsTest, MoveFailuresAreReportedAndTheSaveGoesOn) {
    Open();
    SetUserInteractionLevel(0);
    // One fault for each half of the move: the first keeps the old working folder from being
    // removed, the second keeps the data from being copied.
    qmxwin::set_file_fault(data + ".tmp/run.txt", EACCES);
    qmxwin::set_file_fault(data + "/comp/data.txt", EACCES);
    SaveAs("Renamed", project);
    const std::string moved = project + "Renamed_QMX";
    std::vector<std::string> errors;
    // Keeps only the records of the two failures and cuts each at its first line end, so that any
    // further lines of a message do not matter.
    for (const auto& line : Logged())
        if (line.rfind("ERROR: Error: Could not", 0) == 0)
            errors.push_back(line.substr(0, line.find('\n')));
    // The order is part of the check: the working folder is dealt with first, and its failure does
    // not keep the copy from being tried.
    EXPECT_THAT(errors, ElementsAre("ERROR: " + LoadMessage(25003, "", "", "", data + ".tmp"),
                                    "ERROR: Error: Could not copy Rhapsody QMX data from '" + data +
                                        "' to new destination '" + moved + "'."));
    // The tool goes over to the new folder in spite of both failures; otherwise the save would
    // write to the place of the old name.
    EXPECT_EQ(GetQMXApp()->GetDataDir(), moved);
    EXPECT_TRUE(Exists(moved + "/Renamed.xml"));
}

TEST_F(SaveAsTest, ASaveOfAnotherProjectOrWithoutToolDataSavesNothing) {
    Connect();
    // Never opened: nothing to save.
    EXPECT_EQ(Saving(), 1);
    // A save without an opened tool must not create the data folder, or the next project change
    // would take the project for one with tool data.
    EXPECT_FALSE(Exists(data));
    Invoke();
    QMXMain* root = GetQMXApp()->GetQMXMain();
    // Changed in memory only, so the figure 77 in the file tells whether a save has written it.
    root->MAX_TRACE_LENGTH = 77;
    // Another project is being saved: its identity differs.
    const std::string other = base + "/other/";
    fs::create_directories(other);
    std::string text = ReadAll(data + "/Shop.xml");
    auto stranger = qmxhost::HostModel::create("Stranger");
    UseModel(stranger);
    EXPECT_EQ(Saving(), 1);
    EXPECT_EQ(ReadAll(data + "/Shop.xml"), text);
    // A new model object with the old name and folder counts as the tool's own project again, and
    // the change still waiting in memory is written now.
    UseModel(MakeModel("Shop", project));
    EXPECT_EQ(Saving(), 1);
    EXPECT_THAT(ReadAll(data + "/Shop.xml"), HasSubstr("77"));
}

}  // namespace
