// The check of a configuration before a run: the ordered findings and the result, one small
// fixture per case.
#include "project_fixture.h"

#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "SourceInterface.h"
#include "win_naming.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The configurations of Comp vary one passing setup: A passes, Stale has code to generate and no
// instrumentation, Cased differs in the case of the mode text, Bad has another environment. The
// packages Comp and Motor share their names with the component and a class, so their events can
// clash; Drive shares its name with neither.
const char* kCheckModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1" omroot="/opt/rhp/Share"/>
  <Project name="Shop" directory="/work/shop">
    <Package name="Comp"><Event name="evA"/><Event name="evA2"/></Package>
    <Package name="Motor"><Event name="evB"/></Package>
    <Package name="Drive"><Event name="evC"/></Package>
    <Component name="Comp">
      <Scope ref="Drive"/>
      <Configuration name="A" instrumentation="animate" codeState="0">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
      <Configuration name="Stale" codeState="1">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
      <Configuration name="Cased" instrumentation="Animate" codeState="0">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
      <Configuration name="Bad" instrumentation="animate" codeState="0">
        <property key="CPP_CG.Configuration.Environment" value="Borland"/>
      </Configuration>
    </Component>
    <Component name="Gone" unresolved="1">
      <Configuration name="X"/>
    </Component>
  </Project>
</hostmodel>
)";

// A component whose instance-selection check rejects the text "bad".
class CheckComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    // Other texts pass, even a malformed one such as "1--2". The coverage finding that the tests
    // expect for "1--2" therefore does not come from this method.
    bool CheckInstanceSelection(const std::string& selection) override { return selection != "bad"; }
};

// A configuration whose interface entities are its whole source model except the class "Comp" (as
// the class generated for global objects, linked to no model class), and whose model event
// receptions the test gives.
class CheckConfiguration : public QMXConfiguration {
public:
    using QMXConfiguration::QMXConfiguration;
    // Ignores the flag, so the same classes are offered whichever interface is asked for, and
    // appends to what the list already holds.
    void ApplyInterfaceFilter(bool, std::vector<CppEntity*>& list) override {
        std::vector<CppClass*> classes;
        GetClasses(classes, true);
        list.insert(list.end(), classes.begin(), classes.end());
    }
    // Fetches the classes unfiltered into a list of its own, because the caller's list may already
    // have entries that must not be filtered. Just the filtered request drops "Comp"; an
    // unfiltered one still shows it, which a search for a class with an event package's name
    // relies on.
    void GetClasses(std::vector<CppClass*>& list, bool filter) override {
        std::vector<CppClass*> all;
        QMXConfiguration::GetClasses(all, false);
        for (CppClass* cls : all)
            if (!filter || cls->shortName != "Comp")
                list.push_back(cls);
    }
    // This and the next overrides replace the caller's filter with none, so the members of the
    // loaded source model are seen without being selected first.
    void GetRoutines(std::vector<CppRoutine*>& list, const std::string& key, int, bool include) override {
        QMXConfiguration::GetRoutines(list, key, 0, include);
    }
    void GetEventReceptions(std::vector<CppEventReception*>& list, const std::string& key, bool) override {
        QMXConfiguration::GetEventReceptions(list, key, false);
    }
    void GetVariables(std::vector<CppVariable*>& list, const std::string& key, bool, bool include) override {
        QMXConfiguration::GetVariables(list, key, false, include);
    }
    void GetArguments(std::vector<CppArgument*>& list, const std::string& key, bool) override {
        QMXConfiguration::GetArguments(list, key, false);
    }
    void GetModelEventReceptions(std::vector<CppEventReception*>& list) override {
        list.insert(list.end(), modelEvents.begin(), modelEvents.end());
    }
    // Borrowed pointers; CheckTest::events owns the receptions. A new configuration starts with an
    // empty list, so one case's events do not reach the next.
    std::vector<CppEventReception*> modelEvents;
};

// The cases are functions that receive the fixture as CheckTest&, outside the class, which is why
// Build, the helpers and the members they use are public. Between cases Build alone runs: the
// component and configuration are new, while the model and its hooks stay the same.
class CheckTest : public ProjectTest {
public:
    // The cases' preparations reach these.
    using ProjectTest::data;
    using ProjectTest::install;
    using ProjectTest::model;
    using ProjectTest::WriteFile;

protected:
    void SetUp() override {
        // The base class goes first because its model and facade are then replaced by those of
        // this file. The global facade pointer has to be set again after the replacement, and
        // before Build makes a component bound to the model.
        ProjectTest::SetUp();
        std::string error;
        model = qmxhost::HostModel::loadText(kCheckModel, "check.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        Build("Comp::A");
    }
    void TearDown() override {
        // The receptions hold elements obtained from the model, so they are dropped before the
        // base class takes the rest down.
        events.clear();
        ProjectTest::TearDown();
    }

public:
    // A component bound to the code-generation configuration with an entity list, the driver in
    // place, and one configuration with a coverage goal: a configuration that passes.
    void Build(const std::string& rhapsodyConfiguration) {
        // Replacing root ends the previous project, so component and configuration are stale from
        // here until they are assigned below. Code that kept either pointer from an earlier Build
        // must fetch it again.
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        component = new CheckComponent("Comp", rhapsodyConfiguration, "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = new CheckConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        // One class with one routine, one int argument and one int attribute: an entity for each
        // kind of value the interface check judges. The argument's key ends in its position, hence
        // ARGUMENT|start_1|::Motor|0.
        LoadSourceModel(component,
            "CLASS \";;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n"
            "ROUTINE \";;Motor;;start\" r1 FILE \"/gen/Motor.h\" LINE 2 IN ;;Motor PUBLIC DEFINED PNAMES( n ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT start_1  OOVMNAME start_o\n"
            "VARIABLE \";;Motor;;speed\" v1 FILE \"/gen/Motor.h\" LINE 3 TYPE int CTYPE \"int\" IN ;;Motor public\n");
        // The check needs a list file with content, not this content: the source model was loaded
        // from the text above. The file has 6 bytes, five letters and a line feed, the size a
        // later test expects to find unchanged.
        WriteFile("QMX_Comp0/Tovari.txt", "CLASS\n");
        fs::create_directories(install + "/install");
        // An empty file is enough, as the check looks for the tool's presence. Cases delete this
        // folder, so every Build makes it again.
        std::ofstream(install + "/install/" + qmxwin::program_name("Lumdrix.exe")) << "";
        (*configuration->goalSelection)["OperationStateTransition|CLASS|::Motor"] = "*";
        ClearMessageLog();
    }
    // Call it after Build, which makes a new component. Motor is listed again beside the new class
    // because a case with both names needs the two classes together.
    void AddClass(const std::string& name) {
        LoadSourceModel(component,
            "CLASS \";;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n"
            "CLASS \";;" + name + "\" c2 FILE \"/gen/x.h\" LINE 2  OOVMNAME " + name + "\n");
    }
    // A model event reception of the event at the path, linked and in the generated code.
    void AddModelEvent(const std::string& path) {
        auto reception = std::make_unique<CppEventReception>();
        // Takes what follows the last colon: in "Comp::evA" that colon is at index 5, so the name
        // starts at 6 and is "evA". A path without a colon would be taken whole, since npos + 1 is
        // 0.
        reception->shortName = path.substr(path.rfind(':') + 1);
        reception->linkedToModel = true;
        reception->inModelCode = true;
        reception->modelElement = model->find<IRPModelElement>(path);
        ASSERT_TRUE(reception->modelElement) << path;
        // The configuration gets the plain pointer before the unique_ptr is moved; the move leaves
        // the object at its address, so the pointer stays valid while events keeps it.
        configuration->modelEvents.push_back(reception.get());
        events.push_back(std::move(reception));
    }
    // The message ids of the findings, recognised by their texts' beginnings.
    Strings Findings() {
        // The beginnings are written with % for the first quoted name. They run on as far as
        // needed to tell similar texts apart: 25614 and 25618 differ after "has", 25623 and 25624
        // after the line break. No beginning is the start of another, so a text matches one at
        // most.
        static const std::pair<const char*, const char*> kIds[] = {
            {"Error: Rhapsody Code Generation Configuration seems to be unloaded", "25607"},
            {"Error: Rhapsody Code Generation Configuration seems to be deleted", "25608"},
            {"The Sourcecode of the Rhapsody Application needs", "25609"},
            {"The Sourcecode of the Rhapsody Application has been moved", "25610"},
            {"The instrumentation mode", "25612"},
            {"Error: Could not find State Explorer Tool", "25613"},
            {"Error in Definition of Input Interface: Class '%' has wrong", "25614"},
            {"Error in Definition of Input Interface: Argument", "25615/6"},
            {"Error in Definition of Input Interface: Attribute", "25617"},
            {"Error in Definition of Input Interface: Class '%' has Instances", "25618"},
            {"Error in Definition of Traced Instances", "25619"},
            {"\nError: Neither Model nor Code", "25620"},
            {"Error in Coverage Definition", "25621"},
            {"\nError: No Coverage Criteria", "25622"},
            {"\nError: Detected event '%' in a package with same name\n\tas code", "25623"},
            {"\nError: Detected event '%' in a package with same name\n\tas a class", "25624"},
        };
        Strings out;
        for (std::string text : Logged()) {
            // Names between quotes do not take part in the recognition.
            const std::size_t open = text.find('\'');
            // "Class 'Motor' has wrong" becomes "Class '%' has wrong"; later quoted names stay as
            // they are. An opening quote needs its partner, for substr throws std::out_of_range
            // when the second find gives npos.
            if (open != std::string::npos)
                text = text.substr(0, open + 1) + "%" + text.substr(text.find('\'', open + 1));
            // An unknown text is kept behind a question mark instead of being dropped, so it makes
            // the comparison fail and shows itself in the failure output.
            std::string id = "? " + text;
            for (const auto& [prefix, number] : kIds)
                if (text.rfind(prefix, 0) == 0)
                    id = number;
            out.push_back(id);
        }
        return out;
    }

    CheckComponent* component = nullptr;
    CheckConfiguration* configuration = nullptr;
    // Owns the receptions of all the cases of a test until TearDown, also those of configurations
    // that Build has already replaced.
    std::vector<std::unique_ptr<CppEventReception>> events;
};

TEST_F(CheckTest, APassingConfiguration) {
    configuration->SetInterfaceValue("CLASS|::Motor", "*", true);
    configuration->SetInterfaceValue("ROUTINE|start_1|::Motor", "*", true);
    // The class and its routine are selected with "*", and the int argument gets a number. The
    // last call, with false, sets the traced instances instead of the input value.
    configuration->SetInterfaceValue("ARGUMENT|start_1|::Motor|0", "5", true);
    configuration->SetInterfaceValue("CLASS|::Motor", "1", false);
    EXPECT_EQ(configuration->Check(false), 0);
    EXPECT_EQ(Logged(), Strings{});
    EXPECT_GT(component->GetTovariFileSize(), 0);
}

// These steps come first and stop the check, so exactly one finding is expected. The result is 1
// where a synchronisation would help (25609, 25610) and -1 where the configuration itself must be
// put right.
TEST_F(CheckTest, TheCodeGenerationConfigurationEndsTheCheckAtOnce) {
    struct Case {
        const char* name;
        std::string rhapsodyConfiguration;
        std::function<void(CheckTest&)> prepare;
        bool skip;
        int result;
        Strings findings;
        bool outdated;
    };
    // The two entity-list cases stand before "code to generate" because the model's call counter
    // is shared: they expect no request for the code state so far. Keep that order when adding
    // cases.
    const Case cases[] = {
        {"unloaded", "Gone::X", nullptr, false, -1, {"25607"}, true},
        {"deleted", "Comp::Nothing", nullptr, false, -1, {"25608"}, true},
        {"no entity list", "Comp::A", [](CheckTest& t) { fs::remove(t.data + "/QMX_Comp0/Tovari.txt"); },
         false, 1, {"25609"}, true},
        {"empty entity list", "Comp::A", [](CheckTest& t) { t.WriteFile("QMX_Comp0/Tovari.txt", ""); },
         false, 1, {"25609"}, true},
        {"code to generate", "Comp::Stale", nullptr, false, 1, {"25609"}, true},
        // With the synchronisation test skipped the same component goes on (to the mode check).
        {"skipped", "Comp::Stale", [](CheckTest& t) { t.WriteFile("QMX_Comp0/Tovari.txt", ""); }, true,
         -1, {"25612"}, false},
        {"moved sources", "Comp::A", [](CheckTest& t) { t.component->WRONG_PATHS_IN_SI = true; }, false,
         1, {"25610"}, true},
        {"not applicable", "Comp::Bad", nullptr, true, -1, {"? QMX is not applicable"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also writes the entity list again, which an earlier case may have removed or emptied.
        // The preparation must therefore come after it.
        Build(c.rhapsodyConfiguration);
        if (c.prepare)
            c.prepare(*this);
        // Taken after the preparation, so that the comparison below shows what Check did to the
        // file and not what the case did.
        const std::int64_t size = component->GetTovariFileSize();
        EXPECT_EQ(configuration->Check(c.skip), c.result);
        Strings findings = Findings();
        // The finding goes on with more text; it is cut to its beginning so that the table can
        // hold a short form.
        if (!findings.empty() && findings[0].rfind("? QMX is not applicable", 0) == 0)
            findings[0] = "? QMX is not applicable";
        EXPECT_EQ(findings, c.findings);
        // An outdated entity list is marked, not emptied: the file keeps its entities.
        EXPECT_EQ(component->IsEntityListOutdated(), c.outdated);
        EXPECT_EQ(component->GetTovariFileSize(), size);
        // Rhapsody is asked whether code must be generated only when there is an entity list.
        if (std::string(c.name).find("entity list") != std::string::npos) {
            EXPECT_EQ(model->hooks().callCount("getCodeState"), 0);
        }
    }
}

TEST_F(CheckTest, AnOutdatedEntityListIsAskedForUntilASynchronisationReplacesIt) {
    component->WRONG_PATHS_IN_SI = true;
    EXPECT_EQ(configuration->Check(false), 1);
    EXPECT_EQ(Findings(), Strings{"25610"});
    // The moved sources put right, the list is still the one the check found outdated.
    component->WRONG_PATHS_IN_SI = false;
    ClearMessageLog();
    // Now 25609 instead of 25610: the path flag is gone, but the mark set by the first check still
    // asks for a synchronisation. Clearing the cause alone is not enough.
    EXPECT_EQ(configuration->Check(false), 1);
    EXPECT_EQ(Findings(), Strings{"25609"});
    EXPECT_EQ(component->GetTovariFileSize(), 6);
    // A synchronisation's new list clears the mark.
    component->ClearEntityListOutdated();
    ClearMessageLog();
    // Tests just that no synchronisation is asked for any more; what else the check may find does
    // not matter here.
    EXPECT_NE(configuration->Check(false), 1);
}

// From the driver check on, a finding no longer ends the check: the later steps still run and add
// theirs. The expected lists are thus in step order, and a new step changes the place of those
// after it.
TEST_F(CheckTest, LaterFindingsAreAllReportedInStepOrder) {
    struct Case {
        const char* name;
        std::function<void(CheckTest&)> prepare;
        Strings findings;
    };
    const Case cases[] = {
        {"driver and coverage syntax",
         [](CheckTest& t) {
             fs::remove_all(t.install + "/install");
             // The selection syntax of a coverage goal is judged only with instance goals on; the
             // next case has the same "1--2" without this flag and expects no finding.
             t.configuration->TEST_INSTANCES = true;
             (*t.configuration->goalSelection)["OperationStateTransition|CLASS|::Motor"] = "1--2";
         },
         {"25613", "25621"}},
        // Without instance goals the stored list reads "*": never reported.
        {"instance list unused",
         [](CheckTest& t) { (*t.configuration->goalSelection)["OperationStateTransition|CLASS|::Motor"] = "1--2"; },
         {}},
        {"nothing selected in a class", [](CheckTest& t) { t.configuration->SetInterfaceValue("CLASS|::Motor", "*", true); },
         {"25618"}},
        {"one attribute is enough",
         [](CheckTest& t) {
             // Selecting the class without a member is the finding 25618 of the case before; the
             // attribute's value alone removes it, with no routine selected.
             t.configuration->SetInterfaceValue("CLASS|::Motor", "*", true);
             t.configuration->SetInterfaceValue("VARIABLE|::Motor::speed", "7", true);
         },
         {}},
        {"bad values and syntax",
         [](CheckTest& t) {
             t.configuration->SetInterfaceValue("CLASS|::Motor", "bad", true);
             // The routine is selected so that its argument is looked at. The argument "x" and the
             // attribute "abc" are no values for an int, and "bad" is given once as input and once
             // as traced instances, which makes four findings.
             t.configuration->SetInterfaceValue("ROUTINE|start_1|::Motor", "*", true);
             t.configuration->SetInterfaceValue("ARGUMENT|start_1|::Motor|0", "x", true);
             t.configuration->SetInterfaceValue("VARIABLE|::Motor::speed", "abc", true);
             t.configuration->SetInterfaceValue("CLASS|::Motor", "bad", false);
         },
         {"25614", "25615/6", "25617", "25619"}},
        {"no coverage at all",
         [](CheckTest& t) {
             // With both kinds of coverage off, 25620 is reported without 25622, although the
             // check still goes on to the event names and finds 25623.
             t.configuration->ME_COVERAGE = false;
             t.configuration->CODE_COVERAGE = false;
             t.AddClass("Comp");
             t.AddModelEvent("Comp::evA");
         },
         {"25620", "25623"}},
        {"no criteria", [](CheckTest& t) { t.configuration->goalSelection->clear(); }, {"25622"}},
        {"a package event goal",
         [](CheckTest& t) {
             t.configuration->goalSelection->clear();
             // The goal hangs on the package Drive, not on a class or a single event, and still
             // counts as a coverage criterion.
             QMX2RhapsodyInterface* f = GetProjectFacade();
             (*t.configuration->goalSelection)["Event|" + f->GetElementKey(t.model->find<IRPModelElement>("Drive"))] = "*";
         },
         {}},
        // The mode text is compared exactly, but it comes lower-cased.
        {"mode differs in case only", [](CheckTest& t) { t.Build("Comp::Cased"); }, {}},
        {"events named like the component and a class",
         [](CheckTest& t) {
             // One finding per clashing event, in the order added: two in the package named like
             // the component, one in the package named like the class Motor. Drive::evC gives
             // none, since neither a class nor the component is called Drive.
             t.AddClass("Comp");
             t.AddModelEvent("Comp::evA");
             t.AddModelEvent("Comp::evA2");
             t.AddModelEvent("Motor::evB");
             t.AddModelEvent("Drive::evC");
         },
         {"25623", "25623", "25624"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build("Comp::A");
        if (c.prepare)
            c.prepare(*this);
        // None of these cases makes the entity list outdated, so the result 1 does not occur: -1
        // with any finding, otherwise 0.
        EXPECT_EQ(configuration->Check(false), c.findings.empty() ? 0 : -1);
        EXPECT_EQ(Findings(), c.findings);
    }
}

// The table tests recognise findings by their beginnings; here the complete texts are fixed, with
// names, tabs and line breaks. Three faults from different steps are combined in one run, so their
// order is tested too.
TEST_F(CheckTest, TextsOfTheFindings) {
    fs::remove_all(install + "/install");
    AddClass("Comp");
    AddModelEvent("Comp::evA");
    AddModelEvent("Motor::evB");
    EXPECT_EQ(configuration->Check(false), -1);
    const Strings logged = Logged();
    // ASSERT, because the lines below index the three records.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "Error: Could not find State Explorer Tool '" + install + "/install/" +
                             qmxwin::program_name("Lumdrix.exe") + "'.\nCannot generate TestCases.\n");
    EXPECT_EQ(logged[1], "\nError: Detected event 'evA' in a package with same name\n\tas code generation "
                         "component: 'Comp'\n\tNote, that also a class 'Comp' has been generated\n\tdue to "
                         "instantiation of global objects\n\tPlease rename Code Generation Component 'Comp'.\n");
    EXPECT_EQ(logged[2], "\nError: Detected event 'evB' in a package with same name\n\tas a class: "
                         "'Motor'\n\tPlease rename either class or package 'Motor'.\n");
}

}  // namespace
