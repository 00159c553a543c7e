// The project root: creating, finding, copying and deleting components and configurations in a
// real temporary data folder, and the tree read from a second thread.
#include "project_fixture.h"

#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "win_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The helpers put objects straight into the tree. They create no folder and start no
// synchronisation, so a test that uses them controls what is on the disk and in the log.
class MainTest : public ProjectTest {
protected:
    QMXComponent* AddComponent(const std::string& name, const std::string& relPath,
                               const std::string& configuration = "P::A") {
        // The constructor takes the configuration before the relative path, the reverse of this
        // helper's parameters. All are strings, so swapped arguments would compile.
        auto* component = new QMXComponent(name, configuration, relPath);
        EXPECT_TRUE(root->InsertObject(nullptr, component));
        return component;
    }
    QMXTestCase* AddTestCase(QMXConfiguration* configuration, const std::string& name) {
        auto* testCase = new QMXTestCase();
        testCase->NAME = name;
        // The parent has to be in the tree already, or the insertion is refused.
        EXPECT_TRUE(root->InsertObject(configuration, testCase));
        return testCase;
    }
    // The order of the list is kept, so callers can check the order of the children too.
    Strings Names(const std::vector<QMXAbstractCC*>& list) {
        Strings out;
        for (auto* object : list)
            out.push_back(object->NAME);
        return out;
    }
};

TEST_F(MainTest, NewComponentTakesTheFirstFreeFolderAndTheFirstConfigurationItsOwn) {
    // A new component synchronises: the code is generated through the active configuration.
    model->setActiveConfiguration(model->findConfiguration("P::A"));
    // Two folders exist on the disk without any component in the tree. The numbering has to
    // respect them: 0 and 1 are taken, so the new component gets 2 and the counter moves on to 3.
    fs::create_directories(data + "/QMX_Comp0");
    fs::create_directories(data + "/QMX_Comp1");
    auto* component = static_cast<QMXComponent*>(root->CreatNewQMXComponent("P::A"));
    ASSERT_NE(component, nullptr);
    // The path ends in "/.", and a configuration's path is appended to it as it stands, which
    // gives "/QMX_Comp2/./QMX_Conf0" below. On the disk both spellings mean the same folder.
    EXPECT_EQ(component->REL_PATH, "/QMX_Comp2/.");
    EXPECT_EQ(root->NEXT_NEW_COMP_NUM, 3);
    // The name comes from the configuration's path, with "::" replaced by one underscore.
    // RHAP_CONF_NAME keeps the original spelling, which lookups in the model need.
    EXPECT_EQ(component->NAME, "P_A");
    EXPECT_EQ(component->RHAP_CONF_NAME, "P::A");
    EXPECT_TRUE(fs::is_directory(data + "/QMX_Comp2"));
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    EXPECT_EQ(root->GetParentObject(component), nullptr);

    // The flag is already set by the new component. It is cleared here so that the later check
    // speaks for the configuration alone.
    GetQMXApp()->SetDataModified(false);
    QMXConfiguration* configuration = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->NAME, "NewConfiguration0");
    EXPECT_EQ(configuration->REL_PATH, "/QMX_Comp2/./QMX_Conf0");
    EXPECT_EQ(component->NEXT_NEW_CONF_NUM, 1);
    EXPECT_TRUE(fs::is_directory(data + "/QMX_Comp2/QMX_Conf0"));
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    // The search goes by the folder's name, not by NAME, which is "NewConfiguration0" at this
    // point. A null component finds nothing.
    EXPECT_EQ(root->FindConfiguration(component, "QMX_Conf0"), configuration);
    EXPECT_EQ(root->FindConfiguration(component, "QMX_Conf1"), nullptr);
    EXPECT_EQ(root->FindConfiguration(nullptr, "QMX_Conf0"), nullptr);
    EXPECT_EQ(root->GetFirstConfiguration(component), configuration);
    EXPECT_EQ(root->GetParentObject(configuration), component);
    EXPECT_EQ(configuration->GetComponent(), component);
    EXPECT_EQ(configuration->GetSourceInterface(), component->GetSourceInterface());

    QMXTestCase* testCase = AddTestCase(configuration, "t");
    // The tree has three levels: component, configuration, test case. A test case thus has a
    // component as grandparent, and a configuration has none.
    EXPECT_EQ(root->GetGrandparentObject(testCase), component);
    EXPECT_EQ(testCase->GetConfiguration(), configuration);
    EXPECT_EQ(testCase->GetComponent(), component);
    EXPECT_EQ(root->GetGrandparentObject(configuration), nullptr);
}

TEST_F(MainTest, NewComponentNamesAvoidTheNamesOfExistingComponents) {
    // A new component synchronises: the code is generated through the active configuration.
    model->setActiveConfiguration(model->findConfiguration("P::A"));
    struct Case {
        Strings existing;
        std::string expected;
    };
    // The suffix is the lowest free number, not one above the highest: with P_A and P_A_2 present
    // the result is P_A_1. The order in which the components were inserted does not matter.
    const Case cases[] = {
        {{}, "P_A"},
        {{"P_A"}, "P_A_1"},
        {{"P_A", "P_A_1"}, "P_A_2"},
        {{"P_A_1", "P_A"}, "P_A_2"},
        {{"P_A", "P_A_2"}, "P_A_1"},
    };
    for (const Case& c : cases) {
        // Each round needs an empty tree, or names from the round before would count as taken. The
        // application has to be pointed at the new root too, since the old one no longer exists.
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        for (const std::string& name : c.existing)
            AddComponent(name, "/" + name);
        QMXAbstractComponent* component = root->CreatNewQMXComponent("P::A");
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->NAME, c.expected) << ::testing::PrintToString(c.existing);
    }
}

TEST_F(MainTest, ANewComponentWhoseSynchronisationThrowsIsFreed) {
    // The destructor reports through a reference to a variable of the test, because the object
    // itself cannot be asked once it is gone.
    struct Throwing : QMXComponent {
        Throwing(const std::string& n, const std::string& c, const std::string& r, bool& freed)
            : QMXComponent(n, c, r), freed_(freed) {}
        ~Throwing() override { freed_ = true; }
        bool SynchWithCode() override { throw std::runtime_error("synchronisation failed"); }
        bool& freed_;
    };
    bool freed = false;
    const QMXComponentFactory installed = GetComponentFactory();
    // The factory is copied and one function replaced, so whatever else it holds keeps working.
    QMXComponentFactory factory = installed;
    factory.create = [&freed](const std::string& n, const std::string& c, const std::string& r) {
        return new Throwing(n, c, r, freed);
    };
    SetComponentFactory(factory);
    // This is an EXPECT so that the next line runs even when the check fails. The factory is
    // shared by the whole program, and its function refers to a local variable of this test, so it
    // must not stay installed.
    EXPECT_THROW(root->CreatNewQMXComponent("P::A"), std::runtime_error);
    SetComponentFactory(installed);
    EXPECT_TRUE(freed);
    // The exception must leave no trace in the tree either: an entry left behind would point to
    // the freed component.
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    EXPECT_TRUE(components.empty());
}

// A refused creation changes nothing: no component enters the tree and the project is not marked
// as modified, so the user is not asked to save for nothing.
TEST_F(MainTest, NoComponentForAConfigurationThatIsMissingOrNotApplicable) {
    EXPECT_EQ(root->CreatNewQMXComponent("Q::Bad"), nullptr);
    EXPECT_EQ(root->CreatNewQMXComponent("No::Such"), nullptr);
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    EXPECT_TRUE(components.empty());
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
}

TEST_F(MainTest, AFolderThatCannotBeClearedStopsTheCreation) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    // No configuration in the tree owns this folder, so its content counts as leftovers to be
    // cleared and the number is not skipped. The fault on the one file then makes the clearing
    // fail.
    WriteFile("QMX_Comp0/QMX_Conf0/old.txt", "x");
    qmxwin::set_file_fault(data + "/QMX_Comp0/QMX_Conf0/old.txt", EACCES);
    EXPECT_EQ(root->CreateNewQMXConfiguration(component, nullptr), nullptr);
    EXPECT_EQ(Logged(), Strings{"Error: Could not clear directory '" + data +
                                "/QMX_Comp0/QMX_Conf0' to store data of new QMX Test Generation "
                                "Configuration."});
    // After a failure the next attempt goes to QMX_Conf1 and does not meet the same blocked folder
    // again.
    EXPECT_EQ(component->NEXT_NEW_CONF_NUM, 1);  // the number is used up
    EXPECT_EQ(root->GetFirstConfiguration(component), nullptr);
}

TEST_F(MainTest, ACounterResetToZeroNeverEmptiesALivingConfiguration) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    QMXConfiguration* first = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(first, nullptr);
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>");
    WriteFile("QMX_Conf9/leftover.txt", "x");
    // The counter points at QMX_Conf0 again, which the first configuration still uses. Clearing
    // the folder for the new one would destroy traces.xml, so the creation compares with the
    // living configurations and moves on to 1.
    component->NEXT_NEW_CONF_NUM = 0;  // as read from a project file without the key
    QMXConfiguration* second = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->REL_PATH, "/QMX_Comp0/./QMX_Conf1");
    EXPECT_EQ(second->NAME, "NewConfiguration1");
    EXPECT_EQ(component->NEXT_NEW_CONF_NUM, 2);
    EXPECT_TRUE(fs::exists(data + "/QMX_Comp0/QMX_Conf0/traces.xml"));
}

// A project file may spell a configuration's folder otherwise than the system writes it: the
// folder is taken all the same, and its files stay.
TEST_F(MainTest, EverySpellingOfALivingConfigurationsFolderCountsAsTaken) {
    // The spellings differ in a doubled slash, in backslashes with a "." step, and in a detour
    // through "x/..". A plain comparison of strings would take the last three for other folders,
    // so the paths have to be normalised first.
    const char* spellings[] = {"/QMX_Comp%d/QMX_Conf0", "/QMX_Comp%d//QMX_Conf0",
                               "\\QMX_Comp%d\\.\\QMX_Conf0", "/QMX_Comp%d/x/../QMX_Conf0"};
    int n = 0;
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        const std::string comp = "QMX_Comp" + std::to_string(n);
        char relPath[64];
        // The number is raised here, after comp was built from it, so that both name the same
        // component. In the third round, n is 2 and the path becomes "\QMX_Comp2\.\QMX_Conf0".
        std::snprintf(relPath, sizeof relPath, spelling, n++);
        QMXComponent* component = AddComponent(comp, "/" + comp + "/.");
        // The configuration is inserted by hand to give it the odd spelling. The component's
        // counter knows nothing of it and still proposes 0.
        auto* living = new QMXConfiguration("K", relPath);
        ASSERT_TRUE(root->InsertObject(component, living));
        WriteFile(comp + "/QMX_Conf0/traces.xml", "<traces/>");
        QMXConfiguration* added = root->CreateNewQMXConfiguration(component, nullptr);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->REL_PATH, "/" + comp + "/./QMX_Conf1");
        // The content is compared, not just the existence of the folder, because a mistaken
        // clearing would empty the folder and leave it in place.
        EXPECT_EQ(ReadAll(data + "/" + comp + "/QMX_Conf0/traces.xml"), "<traces/>");
    }
}

TEST_F(MainTest, ANewConfigurationTakesTheComponentsSelections) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    component->SHOW_INHERITED_OPS = false;
    // The bool belongs to the selection and has to be the same when the value is read back: A is
    // stored and read with true, B with false.
    component->SetInterfaceValue("CLASS|::A", "*", true);
    component->SetInterfaceValue("CLASS|::B", "x", false);
    QMXConfiguration* configuration = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(configuration, nullptr);
    EXPECT_FALSE(configuration->SHOW_INHERITED_OPS);
    EXPECT_EQ(configuration->GetInterfaceValue("CLASS|::A", true), "*");
    EXPECT_EQ(configuration->GetInterfaceValue("CLASS|::B", false), "x");
    // The component's value changes after the creation. The configuration keeps "*", which proves
    // that it has its own map.
    component->SetInterfaceValue("CLASS|::A", "y", true);  // a copy, not shared
    EXPECT_EQ(configuration->GetInterfaceValue("CLASS|::A", true), "*");
}

TEST_F(MainTest, ACopiedConfigurationHasCopiesOfItsTestCasesAndFiles) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    QMXConfiguration* source = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(source, nullptr);
    source->NAME = "X";
    source->PKG_FOR_SD_EXPORT = "Own::Pkg";
    // Zero minutes with thirty seconds is a timeout in its own right. The copy has to take the
    // zero over and not replace it as if nothing had been set.
    source->timeoutMinutes = 0;
    source->timeoutSeconds = 30;
    (*source->goalSelection)["Event|Package|P"] = "*";
    source->SetInterfaceValue("CLASS|::A", "*", true);
    // The names are inserted out of alphabetical order, so the check of the children shows that
    // copying keeps the order and does not sort.
    AddTestCase(source, "t2");
    AddTestCase(source, "t1");
    AddTestCase(source, "t3");
    for (const char* file : {"RhapQMXTCGenReport.xml", "stms.QMX", "stms2.QMX"})
        WriteFile(std::string("QMX_Comp0/QMX_Conf0/") + file, file);
    // This file needs real content: the copy reads it into its own document, and the trace is
    // looked up there by its id.
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces><trace id=\"Conf.trace1\"/></traces>\n");

    QMXConfiguration* copy = root->CreateNewQMXConfiguration(component, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->NAME, "Copy_of_X");
    EXPECT_EQ(copy->REL_PATH, "/QMX_Comp0/./QMX_Conf1");
    // The export package is the one setting here that is not taken over. Left empty, it falls back
    // to a default built from the names of the component and the copy, so the two configurations
    // do not export into the same package.
    EXPECT_EQ(copy->PKG_FOR_SD_EXPORT, "");
    EXPECT_EQ(copy->GetDefaultSDExportPackage(), "QMX::C::Copy_of_X");
    EXPECT_EQ(copy->GetTimeoutMinutes(false), 0u);
    EXPECT_EQ(copy->timeoutSeconds, 30u);
    EXPECT_EQ(copy->GetGoalSelection("Event|Package|P"), "*");
    EXPECT_EQ(copy->GetInterfaceValue("CLASS|::A", true), "*");
    std::vector<QMXAbstractCC*> children;
    root->GetChildObjects(copy, children);
    EXPECT_EQ(Names(children), (Strings{"t2", "t1", "t3"}));
    for (const char* file : {"RhapQMXTCGenReport.xml", "stms.QMX", "stms2.QMX", "traces.xml"})
        EXPECT_TRUE(fs::exists(data + "/QMX_Comp0/QMX_Conf1/" + file)) << file;
    // Copying the file is not enough. The document in memory must be loaded as well, or the copy
    // would show no traces.
    ASSERT_NE(copy->tracesDocument, nullptr);
    EXPECT_TRUE(copy->tracesDocument->SelectById("Conf.trace1"));

    std::vector<QMXConfiguration*> configurations;
    component->GetConfigurations(configurations);
    EXPECT_EQ(configurations, (std::vector<QMXConfiguration*>{source, copy}));
}

TEST_F(MainTest, FindComponentByRhapsodyConfigurationNeedsTheConfigurationInTheModel) {
    // This component comes first and uses another configuration, so a hit on "P::Gone" has to come
    // from the comparison and not from the position in the tree.
    AddComponent("First", "/QMX_Comp0/.", "P::A");
    QMXComponent* gone = AddComponent("Second", "/QMX_Comp1/.", "P::Gone");
    EXPECT_EQ(root->FindComponentByRhapsodyConfiguration("P::Gone"), gone);
    EXPECT_EQ(root->FindComponentByRhapsodyConfiguration("p::gone"), nullptr);
    auto element = model->find<IRPModelElement>("P::Gone", "Configuration");
    ASSERT_TRUE(element);
    // The component stays in the tree with its RHAP_CONF_NAME unchanged; just the element in the
    // model goes. The lookup then fails because it needs both.
    ASSERT_EQ(element->deleteFromProject(), RP_S_OK);
    EXPECT_EQ(root->FindComponentByRhapsodyConfiguration("P::Gone"), nullptr);
}

TEST_F(MainTest, DeletingRemovesTheFolderTheObjectAndEverythingBelowIt) {
    // A new component synchronises: the code is generated through the active configuration.
    model->setActiveConfiguration(model->findConfiguration("P::A"));
    QMXAbstractComponent* component = root->CreatNewQMXComponent("P::A");
    ASSERT_NE(component, nullptr);
    // The last check expects an empty log, so it can speak for the deletions only if earlier
    // messages are gone.
    ClearMessageLog();  // the synchronisation's records (no compiler environment here)
    QMXComponent* other = AddComponent("Other", "/QMX_Comp7/.");
    QMXConfiguration* keep = root->CreateNewQMXConfiguration(component, nullptr);
    QMXConfiguration* drop = root->CreateNewQMXConfiguration(component, nullptr);
    AddTestCase(drop, "t");
    // The file lies one level down, so the deletion has to work through subfolders.
    WriteFile("QMX_Comp0/QMX_Conf1/sub/file.txt", "x");

    // Creating the configurations has set the flag, so it is cleared to let the deletion prove
    // that it sets it again.
    GetQMXApp()->SetDataModified(false);
    EXPECT_TRUE(root->DeleteQMXConfiguration(drop));
    EXPECT_FALSE(fs::exists(data + "/QMX_Comp0/QMX_Conf1"));
    EXPECT_TRUE(fs::exists(data + "/QMX_Comp0/QMX_Conf0"));
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    std::vector<QMXConfiguration*> configurations;
    component->GetConfigurations(configurations);
    EXPECT_EQ(configurations, std::vector<QMXConfiguration*>{keep});

    // The configuration in keep goes with its component, so that pointer must not be used from
    // here on.
    EXPECT_TRUE(root->DeleteQMXComponent(component));
    EXPECT_FALSE(fs::exists(data + "/QMX_Comp0"));
    // The data folder holds all components, so it has to outlast the deletion of one, and the
    // other component remains in the tree.
    EXPECT_TRUE(fs::exists(data));
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    EXPECT_EQ(components, std::vector<QMXAbstractComponent*>{other});
    EXPECT_TRUE(Logged().empty());
}

TEST_F(MainTest, AFolderThatCannotBeRemovedKeepsTheObjectAndItsTestCases) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    QMXConfiguration* configuration = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(configuration, nullptr);
    AddTestCase(configuration, "t1");
    AddTestCase(configuration, "t2");
    // The folders hold data: a failed deletion must not empty them either.
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>");
    WriteFile("QMX_Comp0/QMX_Conf0/sub/stms.QMX", "stms");
    WriteFile("QMX_Comp0/notes.txt", "notes");
    // The fault lies on the folder itself while the files inside could still be removed. A
    // deletion that empties the folder first would lose them before it noticed the failure.
    qmxwin::set_file_fault(data + "/QMX_Comp0/QMX_Conf0", EBUSY);
    EXPECT_FALSE(root->DeleteQMXConfiguration(configuration));
    EXPECT_EQ(Logged(), Strings{"Error: Could not delete data of QMX Test Generation Configuration."});
    // The folder is dealt with before the object. If the object went first, a failure would leave
    // data on the disk that nothing in the tree refers to.
    EXPECT_TRUE(root->IsInTree(configuration));
    std::vector<QMXTestCase*> testCases;
    root->GetTestCases(configuration, testCases);
    EXPECT_EQ(testCases.size(), 2u);

    // The log is cleared so that the next comparison sees the component's message alone.
    ClearMessageLog();
    qmxwin::set_file_fault(data + "/QMX_Comp0", EBUSY);
    EXPECT_FALSE(root->DeleteQMXComponent(component));
    EXPECT_EQ(Logged(), Strings{"Error: Could not delete data of QMX Testing Component."});
    EXPECT_TRUE(root->IsInTree(component));
    // The files are read back at each depth, since a partial deletion could spare the folders and
    // still lose content.
    EXPECT_EQ(ReadAll(data + "/QMX_Comp0/QMX_Conf0/traces.xml"), "<traces/>");
    EXPECT_EQ(ReadAll(data + "/QMX_Comp0/QMX_Conf0/sub/stms.QMX"), "stms");
    EXPECT_EQ(ReadAll(data + "/QMX_Comp0/notes.txt"), "notes");

    // Once the folder can go, it goes whole, with no renamed copy left beside it.
    qmxwin::clear_file_faults();
    EXPECT_TRUE(root->DeleteQMXComponent(component));
    // The test is on the beginning of the name, so a folder moved aside under QMX_Comp0 with some
    // suffix is caught as well.
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        EXPECT_FALSE(entry.path().filename().string().starts_with("QMX_Comp0")) << entry.path();
}

TEST_F(MainTest, AnObjectWhoseFolderIsNotItsOwnIsNotDeleted) {
    // An empty REL_PATH names the data folder itself; ".." reaches outside it.
    WriteFile("Shop.xml", "<QMX/>");
    fs::create_directories(base + "/outside");
    // The first two paths lead to the data folder, the third to a sibling of it. Deleting by any
    // of them would remove files that belong to others, so the request is refused.
    for (const char* relPath : {"", "/.", "/../outside"}) {
        QMXComponent* component = AddComponent(std::string("C") + relPath, relPath);
        // Refused components stay in the tree and the rounds add up, so the log is cleared each
        // time to hold exactly one message.
        ClearMessageLog();
        EXPECT_FALSE(root->DeleteQMXComponent(component)) << relPath;
        EXPECT_EQ(Logged(), Strings{"Error: Could not delete data of QMX Testing Component."});
        EXPECT_TRUE(root->IsInTree(component));
    }
    EXPECT_TRUE(fs::exists(data + "/Shop.xml"));
    EXPECT_TRUE(fs::exists(base + "/outside"));
}

TEST_F(MainTest, ANewConfigurationOfAComponentWhoseFolderReachesOutsideIsRefused) {
    // A project file may carry a component REL_PATH with "..": its new configuration's folder
    // would be emptied outside the data folder.
    WriteFile("../outside/QMX_Conf0/mine.txt", "x");
    QMXComponent* component = AddComponent("C", "/../outside/.");
    EXPECT_EQ(root->CreateNewQMXConfiguration(component, nullptr), nullptr);
    // The refusal uses the same message as a folder that cannot be cleared, so a caller sees one
    // kind of failure: a null result and an error in the log.
    EXPECT_EQ(Logged(), Strings{"Error: Could not clear directory '" + data +
                                "/../outside/QMX_Conf0' to store data of new QMX Test Generation "
                                "Configuration."});
    EXPECT_TRUE(fs::exists(base + "/outside/QMX_Conf0/mine.txt"));
    EXPECT_EQ(component->NEXT_NEW_CONF_NUM, 1);  // the number is used up
    EXPECT_EQ(root->GetFirstConfiguration(component), nullptr);
}

TEST_F(MainTest, DeleteChildObjectsAndDeleteObjects) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    auto* configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    AddTestCase(configuration, "t1");
    AddTestCase(configuration, "t2");
    // The children go and the configuration itself stays, which the refused second insertion below
    // confirms.
    root->DeleteChildObjects(configuration);
    std::vector<QMXTestCase*> testCases;
    configuration->GetTestCases(testCases);
    EXPECT_TRUE(testCases.empty());
    EXPECT_FALSE(root->InsertObject(nullptr, configuration));  // already in the tree
    // Both objects live on the stack, so the tree must not take them over. A failed insertion
    // leaves ownership with the caller.
    QMXTestCase orphan, child;
    EXPECT_FALSE(root->InsertObject(&orphan, &child));  // the parent is not in the tree
    EXPECT_FALSE(root->IsInTree(&child));

    // Null entries are skipped, and the list is emptied so that no pointer to a deleted object
    // remains. Calling it again with the empty list does nothing.
    std::vector<QMXTestCase*> list{nullptr, new QMXTestCase(), nullptr, new QMXTestCase()};
    QMXMain::DeleteObjects(list);
    EXPECT_TRUE(list.empty());
    QMXMain::DeleteObjects(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(MainTest, AReaderThreadWalksTheTreeWhileConfigurationsComeAndGo) {
    QMXComponent* component = AddComponent("C", "/QMX_Comp0/.");
    // Both values cross between the threads without a lock, so they have to be atomic.
    std::atomic<bool> done{false};
    std::atomic<int> walks{0};
    std::thread reader([&] {
        while (!done) {
            int configurations = 0;
            int testCases = 0;
            root->VisitTree([&](QMXAbstractCC* object, int depth) {
                // Depth counts from 0 and the type from 1, so a component at depth 0 has type 1, a
                // configuration type 2 and a test case type 3. Reading the type and name inside
                // the visit touches the objects while the walk still holds them.
                EXPECT_EQ(object->GetType(), depth + 1);
                configurations += object->GetType() == 2;
                testCases += object->GetType() == 3;
                (void)object->NAME.size();
            });
            std::vector<QMXAbstractComponent*> components;
            root->GetComponents(components);
            for (QMXAbstractComponent* c : components) {
                // The component in use here lives as long as the loop does. Its children may be
                // deleted by the other thread as soon as the call returns, so their pointers are
                // collected but not followed.
                std::vector<QMXAbstractCC*> children;
                root->GetChildObjects(c, children);
            }
            // Each configuration gets at most two test cases, and may be seen with none or one
            // while they are being added. More than two per configuration would mean that a walk
            // saw test cases whose configuration was already gone.
            EXPECT_LE(testCases, 2 * configurations);
            ++walks;
        }
    });
    for (int i = 0; i < 40; ++i) {
        QMXConfiguration* configuration = root->CreateNewQMXConfiguration(component, nullptr);
        ASSERT_NE(configuration, nullptr);
        AddTestCase(configuration, "a");
        AddTestCase(configuration, "b");
        // Every second configuration is deleted at once, so the reader meets a tree that shrinks
        // as well as grows.
        if (i % 2 == 0) {
            EXPECT_TRUE(root->DeleteQMXConfiguration(configuration));
        }
    }
    // The loop above may finish before the reader has made a full walk. Waiting for five walks
    // makes sure that the reader took part.
    while (walks < 5)
        std::this_thread::yield();
    // The flag has to be set before the join, because the reader runs until it sees it.
    done = true;
    reader.join();
    std::vector<QMXConfiguration*> configurations;
    component->GetConfigurations(configurations);
    // Of the 40 rounds, the 20 with an even number deleted their configuration again, which leaves
    // 20.
    EXPECT_EQ(configurations.size(), 20u);
}

}  // namespace
