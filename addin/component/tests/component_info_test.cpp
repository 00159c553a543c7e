// The testing component's interface key conversion (GetInfoText), its combined statement lists and
// its statistics.
#include "project_fixture.h"

#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "host_element.h"
#include "QMXAccessors.h"
#include "ui_message_box.h"

namespace {

// A component whose synchronisation answers as told and whose interface classes are the given
// entities.
class InfoComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    // Counts the call and returns the preset answer without touching any source model; the tests
    // load that themselves with LoadSourceModel.
    bool SynchWithCode() override {
        ++synchs;
        return synchResult;
    }
    // Appends to the list without clearing it and ignores the flag, so each call gets the same
    // entities.
    void ApplyInterfaceFilter(bool, std::vector<CppEntity*>& list) override {
        list.insert(list.end(), classes.begin(), classes.end());
    }
    bool synchResult = true;
    int synchs = 0;
    // Borrowed pointers to entities of the source interface; this class does not delete them.
    std::vector<CppEntity*> classes;
};

// A configuration that reports a text of its own.
class ReportingConfiguration : public QMXConfiguration {
public:
    using QMXConfiguration::QMXConfiguration;
    // Appends to the caller's text and returns 0 if it added something, 1 if it had nothing to
    // report.
    int GetInfoText(std::string& text) override {
        text += report;
        return report.empty() ? 1 : 0;
    }
    std::string report;
};

// Fixture with one InfoComponent bound to P::A. Its helpers build configurations and test cases
// below that component and turn model paths and interface maps into strings that can be compared.
class ComponentInfoTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        component = new InfoComponent("Comp", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
    }
    // The number goes into both the name and the folder: 1 gives K1 and QMX_Conf1, the folder into
    // which the tests write that configuration's statement files.
    ReportingConfiguration* AddConfiguration(int number) {
        auto* configuration = new ReportingConfiguration(
            "K" + std::to_string(number), "/QMX_Comp0/./QMX_Conf" + std::to_string(number));
        // EXPECT_TRUE instead of ASSERT_TRUE, because a fatal assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(root->InsertObject(component, configuration));
        return configuration;
    }
    void AddTestCase(QMXConfiguration* configuration, const std::string& type, const std::string& key,
                     const std::string& status, const std::string& context = "",
                     const std::string& covered = "") {
        // The fields are filled before the insertion, so the tree receives a complete test case.
        // NAME simply repeats the key.
        auto* testCase = new QMXTestCase();
        testCase->TYPE = type;
        testCase->KEY = key;
        testCase->STATUS = status;
        testCase->NAME = key;
        testCase->CONTEXT_BROWSER_NAME = context;
        testCase->COVERED_ENTITY_KEY = covered;
        EXPECT_TRUE(root->InsertObject(configuration, testCase));
    }
    // An unknown path is recorded as a failure and gives a null element; the calling test is not
    // stopped here.
    RPModelElementPtr Element(const std::string& path) {
        auto e = model->find(path);
        EXPECT_TRUE(e) << path;
        return e ? e->as<IRPModelElement>() : nullptr;
    }
    std::string Key(const std::string& path) { return facade->GetElementKey(Element(path)); }
    // Flattens a map to key=selection strings in the map's own order, which the expected lists
    // have to follow.
    Strings Keys(const QMXInterfaceMap& map) {
        Strings keys;
        for (const auto& [key, item] : map) keys.push_back(key + "=" + item->GetSelection());
        return keys;
    }

    InfoComponent* component = nullptr;
};

TEST_F(ComponentInfoTest, ReferenceKeysMoveToEntityKeysAndLeftOversAreReported) {
    // Fast and the argument n are added to the host model before their elements and keys are asked
    // for. Bare is left out, so it exists in the source model only.
    model->add(model->find("Drive"), "Class", "Fast");
    model->add(model->find("Drive::Motor::start"), "Argument", "n");
    // Fast names Motor as its BASE, which is what lets start be inherited. Bare has neither base
    // nor routines.
    LoadSourceModel(component,
        "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n"
        "CLASS \";;Drive;;Fast\" c2 FILE \"/gen/Fast.h\" LINE 2 BASE ;;Drive;;Motor  OOVMNAME Fast\n"
        "CLASS \";;Drive;;Bare\" c3 FILE \"/gen/Bare.h\" LINE 3  OOVMNAME Bare\n"
        "ROUTINE \";;Drive;;Motor;;start\" r1 FILE \"/gen/Motor.h\" LINE 4 IN ;;Drive;;Motor public DEFINED "
        "PNAMES( n ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT start_1  OOVMNAME start_o\n");
    SourceInterface* source = component->GetSourceInterface();
    auto* motor = dynamic_cast<CppClass*>(source->GetEntity("CLASS|::Drive::Motor"));
    auto* fast = dynamic_cast<CppClass*>(source->GetEntity("CLASS|::Drive::Fast"));
    auto* bare = dynamic_cast<CppClass*>(source->GetEntity("CLASS|::Drive::Bare"));
    ASSERT_TRUE(motor && fast && bare);
    std::vector<CppRoutine*> routines;
    // Has to come before the model elements are set: until this call there is no routine entity
    // for start in Fast that could be bound.
    component->GetRoutines(routines, fast->GetKey(), 0, true);  // makes the inherited copy
    ASSERT_EQ(routines.size(), 1u);
    CppRoutine* inherited = routines[0];
    ASSERT_TRUE(inherited->isInherited);
    CppEntity* start = source->GetEntity("ROUTINE|start_1|::Drive::Motor");
    CppEntity* argument = source->GetEntity("ARGUMENT|start_1|::Drive::Motor|0");
    ASSERT_TRUE(start && argument);
    // These bindings are the link between the two kinds of keys: a reference key names a model
    // element, and the entity bound to that element supplies the new key.
    motor->SetModelElement(Element("Drive::Motor"));
    fast->SetModelElement(Element("Drive::Fast"));
    start->SetModelElement(Element("Drive::Motor::start"));
    // The inherited copy shares its model element with the original, so the element alone cannot
    // tell the two apart. The class name put into inheritedKey does.
    inherited->SetModelElement(Element("Drive::Motor::start"));
    argument->SetModelElement(Element("Drive::Motor::start::n"));
    component->classes = {motor, fast, bare};

    const std::string startKey = Key("Drive::Motor::start");
    const std::size_t bar = startKey.find('|');
    // Inserts the inheriting class behind the first bar: a key of the form A|B becomes
    // A|Drive::Fast||B.
    const std::string inheritedKey =
        startKey.substr(0, bar) + "|Drive::Fast||" + startKey.substr(bar + 1);
    // The last argument chooses the map: true stores into providedInterface, false into
    // requiredInterface.
    component->SetInterfaceValue(Key("Drive::Motor"), "*", true);
    component->SetInterfaceValue(startKey, "1,2", true);
    component->SetInterfaceValue(inheritedKey, "3", true);
    // An argument's reference key is made of its routine's key and its own. It ends up as the
    // routine's entity key with the argument's index, here 0.
    component->SetInterfaceValue("Argument|" + startKey + "|" + Key("Drive::Motor::start::n"), "5..7", true);
    component->SetInterfaceValue("CLASS|::Drive::Bare", "kept", true);  // already an entity key
    // No entity is bound to an element of this name, so the key cannot be converted. It is dropped
    // from the map and shows up in the report.
    component->SetInterfaceValue("Class|Gone::X", "0", true);
    component->SetInterfaceValue(Key("Drive::Fast"), "*", false);
    component->SetInterfaceValue("Argument|" + startKey + "|" + Key("Drive::Motor::start::n"), "9", false);
    AddConfiguration(0)->report = "configuration text\n";

    std::string text = "before\n";
    // The report is appended, so the text already there stays in front. Each map with left-over
    // entries gets a heading, one indented line per entry with key and value, and an empty line;
    // the configuration's text follows last.
    EXPECT_EQ(component->GetInfoText(text), 0);
    // The selections survive the change of keys unaltered. The routine of Fast and that of Motor
    // keep separate entries although both come from the same model element.
    EXPECT_EQ(Keys(*component->providedInterface),
              (Strings{"ARGUMENT|start_1|::Drive::Motor|0=5..7", "CLASS|::Drive::Bare=kept",
                       "CLASS|::Drive::Motor=*", "ROUTINE|start_1|::Drive::Fast=3",
                       "ROUTINE|start_1|::Drive::Motor=1,2"}));
    EXPECT_EQ(Keys(*component->requiredInterface), Strings{"CLASS|::Drive::Fast=*"});
    // Arguments are not converted in the required map: that entry is left over.
    EXPECT_EQ(text, "before\n"
                    "QMX Testing Component Comp for Code Generation Configuration P::A\n"
                    "Input Interface\n"
                    "\tClass|Gone::X\t0\n"
                    "\n"
                    "Traced Instances and Messages\n"
                    "\tArgument|" + startKey + "|" + Key("Drive::Motor::start::n") + "\t9\n"
                    "\n"
                    "configuration text\n");
}

// Covers the three results: 1 for nothing to report, 0 for an added report and -1 for a failed
// synchronisation. The header line depends on the first two, and a report from a configuration
// alone is enough to bring it.
TEST_F(ComponentInfoTest, HeaderOnlyWhenSomethingIsReported) {
    ReportingConfiguration* configuration = AddConfiguration(0);
    std::string text = "R";
    EXPECT_EQ(component->GetInfoText(text), 1);  // nothing anywhere
    EXPECT_EQ(text, "R");

    configuration->report = "only the configuration\n";
    text.clear();
    EXPECT_EQ(component->GetInfoText(text), 0);
    EXPECT_EQ(text, "QMX Testing Component Comp for Code Generation Configuration P::A\n"
                    "only the configuration\n");

    // A failed synchronisation leaves the maps and the text untouched.
    component->synchResult = false;
    // This key would be reported and removed if the conversion ran. Finding it unchanged shows
    // that the method returned before that, and the configuration's text is missing for the same
    // reason.
    component->SetInterfaceValue("Class|Old", "*", true);
    text = "R";
    EXPECT_EQ(component->GetInfoText(text), -1);
    EXPECT_EQ(text, "R");
    EXPECT_EQ(Keys(*component->providedInterface), Strings{"Class|Old=*"});
}

TEST_F(ComponentInfoTest, StatementListsCombineTheConfigurations) {
    AddConfiguration(0);
    AddConfiguration(1);
    // A line consists of parts separated by a double bar, and the first two are its identity.
    // Whatever follows, such as x or y||z, is detail.
    WriteFile("QMX_Comp0/QMX_Conf0/stms2.QMX", "IF|a.cpp:3||f||x\nbare\nIF|a.cpp:9||g\n");
    WriteFile("QMX_Comp0/QMX_Conf1/stms2.QMX", "IF|a.cpp:3||f||other\nIF|b.cpp:1||h||y||z\n");
    WriteFile("QMX_Comp0/QMX_Conf0/stms.QMX", "IF|a.cpp:3||f\nIF|c.cpp:1||u\nIF|c.cpp:1||u\n");
    WriteFile("QMX_Comp0/QMX_Conf1/stms.QMX", "IF|c.cpp:1||u\nIF|c.cpp:2||v\nbare||\n");

    // The third list starts with an entry to show that GetStatements adds to what the caller
    // passes in and also checks new lines against it.
    Strings whole, identities, uncovered{"IF|c.cpp:2||v"};
    component->GetStatements2(whole, true);
    component->GetStatements2(identities, false);
    component->GetStatements(uncovered);
    // Repeated identities are dropped and the first one wins: a.cpp:3 keeps x from the first
    // configuration, not other from the second. Missing parts are filled up with separators, so
    // bare becomes bare|||| here and bare|| as an identity.
    EXPECT_EQ(whole, (Strings{"IF|a.cpp:3||f||x", "bare||||", "IF|a.cpp:9||g||", "IF|b.cpp:1||h||y||z"}));
    EXPECT_EQ(identities, (Strings{"IF|a.cpp:3||f", "bare||", "IF|a.cpp:9||g", "IF|b.cpp:1||h"}));
    // Covered identities and lines already in the list are left out; each line once.
    EXPECT_EQ(uncovered, (Strings{"IF|c.cpp:2||v", "IF|c.cpp:1||u"}));
}

TEST_F(ComponentInfoTest, StatisticsOverTwoConfigurations) {
    QMXConfiguration* first = AddConfiguration(0);
    QMXConfiguration* second = AddConfiguration(1);
    AddTestCase(first, "State", "State|C||sc|s1|-1", "solved");
    AddTestCase(second, "Transition", "Transition|C||sc|t1|-1", "notsolved");
    // This and the next test case have different keys but the same covered entity, so they count
    // as one goal, and one solved case is enough to solve it.
    AddTestCase(first, "Operation", "Operation|C|f|-1", "solved", "", "ROUTINE|f|::C");
    AddTestCase(second, "Operation", "Operation|C|f|2", "notsolved", "", "ROUTINE|f|::C");
    // The context belongs to a code goal's identity: Code|1 under ctx1 and Code|1 under ctx2 are
    // two goals, and solving the first does not solve the second.
    AddTestCase(first, "Code", "Code|1", "solved", "ctx1");
    AddTestCase(second, "Code", "Code|1", "notsolved", "ctx2");
    AddTestCase(second, "Code", "Code|2", "partsolved", "ctx1");
    WriteFile("QMX_Comp0/QMX_Conf0/stms2.QMX", "IF|a.cpp:3||f||x\n");
    // a.cpp:3 occurs in both configurations with different details but counts once, which leaves
    // two covered statements. Of the two lines in stms.QMX below, a.cpp:3 is covered, so only
    // b.cpp:1 remains.
    WriteFile("QMX_Comp0/QMX_Conf1/stms2.QMX", "IF|a.cpp:3||f||y\nIF|a.cpp:4||g||y\n");
    WriteFile("QMX_Comp0/QMX_Conf1/stms.QMX", "IF|a.cpp:3||f\nIF|b.cpp:1||h\n");
    component->UpdateStatistics();
    // Model goals: the state, the transition, the operation's covered entity (solved in one
    // configuration); code goals: ctx1 + Code|1, ctx2 + Code|1, ctx1 + Code|2.
    const std::uint64_t expected[6] = {3, 3, 2, 1, 2, 1};
    // Compares the six numbers in one step; the stream prints them all if one differs.
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), component->goalStatistics))
        << component->goalStatistics[0] << " " << component->goalStatistics[1] << " "
        << component->goalStatistics[2] << " " << component->goalStatistics[3] << " "
        << component->goalStatistics[4] << " " << component->goalStatistics[5];
}

// A component whose synchronisation answers, fails or throws as told.
class AskingComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    bool SynchWithCode() override {
        // Counted before anything can be thrown, so an attempt that ends in an exception still
        // shows in synchs.
        ++synchs;
        if (!thrown.empty())
            throw std::string(thrown);
        if (comError)
            throw RPComError(RP_E_FAIL);
        return result;
    }
    bool result = true;
    bool comError = false;
    std::string thrown;
    int synchs = 0;
};

TEST_F(ProjectTest, AskAndSynchWithCodeAnswersByTheUsersChoice) {
    auto* component = new AskingComponent("Comp", "P::A", "/QMX_Comp0/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    auto* configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    qmxui::ScriptedResponder responder;
    // While this object lives, the queued answers take the place of real message boxes. It is
    // declared after the responder it points to and is therefore destroyed first.
    qmxui::ScopedResponder scoped(&responder);
    struct Case {
        const char* what;
        qmxui::Answer answer;
        bool result;
        bool comError;
        std::string thrown;
        // 2 means yes and a successful synchronisation, 0 means cancelled. 1 covers both the
        // answer no and any failed attempt.
        int expected;
        int synchs;
        std::string box;  // the box after the question, "" for none
    };
    // Answering no still runs the synchronisation once; only cancel skips it. A plain failure
    // shows no further box, while either kind of exception brings one and gives 1 whatever the
    // answer was.
    const Case cases[] = {
        {"yes", qmxui::Answer::Yes, true, false, "", 2, 1, ""},
        {"no", qmxui::Answer::No, true, false, "", 1, 1, ""},
        {"cancel", qmxui::Answer::Cancel, true, false, "", 0, 0, ""},
        {"failed", qmxui::Answer::Yes, false, false, "", 1, 1, ""},
        {"text exception", qmxui::Answer::Yes, true, false, "Unresolved unit U in scope of configuration", 1, 1,
         "Error: 'Unresolved unit U in scope of configuration'"},
        {"other exception", qmxui::Answer::No, true, true, "", 1, 1, "Error: Synchronizing with Code failed."},
    };
    SetUserInteractionLevel(0);  // the question and the boxes are shown all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The responder keeps the requests of all rows, so those of this row are found from this
        // index on.
        const std::size_t before = responder.requests().size();
        component->synchs = 0;
        component->result = c.result;
        component->comError = c.comError;
        component->thrown = c.thrown;
        // Both flags start as true, so a false one afterwards can only come from this call.
        component->interfaceEntitiesValid = configuration->interfaceEntitiesValid = true;
        // The answer has to be queued before the call that asks for it.
        responder.push(c.answer);
        EXPECT_EQ(component->AskAndSynchWithCode(), c.expected);
        EXPECT_EQ(component->synchs, c.synchs);
        const auto requests = responder.requests();
        // Fatal on purpose: the checks below index into requests and would read past its end if a
        // box were missing.
        ASSERT_EQ(requests.size() - before, c.box.empty() ? 1u : 2u);
        // Searching backwards from position 0 can only match at the start, so this compares the
        // beginning of the question and leaves the rest of its wording open.
        EXPECT_EQ(requests[before].text.rfind("Rhapsody configuration 'P::A'\nneeds synchronization", 0), 0u);
        EXPECT_EQ(requests[before].buttons, qmxui::Buttons::YesNoCancel);
        if (!c.box.empty()) {
            EXPECT_EQ(requests[before + 1].text, c.box);
        }
        // The source-class lists are rebuilt after a successful synchronisation only.
        const bool rebuilt = c.expected == 2 || (c.expected == 1 && c.result && !c.comError && c.thrown.empty() &&
                                                 c.answer == qmxui::Answer::No);
        // The flag is cleared on the component and on its configuration alike; after a cancel, a
        // failure or an exception both keep the true set above.
        EXPECT_EQ(component->interfaceEntitiesValid, !rebuilt);
        EXPECT_EQ(configuration->interfaceEntitiesValid, !rebuilt);
    }
}

}  // namespace
