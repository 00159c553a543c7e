// The older component file CompDef.QMX and the component's two small operations.
#include "project_fixture.h"

#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "VNPTestModelBuilder.h"
#include "ui_message_box.h"
#include "win_clock.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Counts the statistics updates that a completed read ends with.
class CountingComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    // The base method is not called, so a load in these tests computes no statistics and leaves
    // just a count behind.
    void UpdateStatistics() override { ++updates; }
    int updates = 0;
};

// Each test gets a fresh project with one component bound to P::A. A test writes a component file,
// calls Load and compares the component's public fields with the text it wrote.
class ComponentLoadTest : public ProjectTest {
protected:
    // The base SetUp has to run first, because root is used right after it. A failed assertion
    // here makes GoogleTest skip the test body, so no test works with a component outside the
    // tree.
    void SetUp() override {
        ProjectTest::SetUp();
        component = new CountingComponent("C", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
    }
    // The folder has to match the component's third constructor argument, since Load looks for
    // CompDef.QMX there.
    void WriteCompDef(const std::string& text) { WriteFile("QMX_Comp0/CompDef.QMX", text); }
    // With provided true the lookup goes to the entries read from ININTERFACE, otherwise to those
    // from OUTINTERFACE. A key without a selection gives an empty string.
    std::string Selection(bool provided, const std::string& key) {
        return component->GetInterfaceValue(key, provided);
    }

    CountingComponent* component = nullptr;
    // The source model's reader retries a missing Tovari.txt: waits pass at once.
    qmxwin::ManualClock clock;
    // It has to stay declared after clock: members are destroyed in reverse order, so the scope
    // ends while the clock it points to still exists.
    qmxwin::ScopedClock scopedClock{&clock};
};

TEST_F(ComponentLoadTest, HeaderKeywordsAndTheirPositions) {
    struct Case {
        const char* header;
        bool flatView, showStm, showTcs, inheritedOps;
        std::int64_t nextConf;
    };
    // A new component starts with SHOW_INHERITED_OPS true and the three other flags false.
    const Case cases[] = {
        {"FLATVIEWTRUE\nSHOWSTATEMENTSTRUE\nSHOWTESTCASESTRUE\nNEXTNEWCONFNUM7\n", true, true, true, true, 7},
        {"FLATVIEW TRUE\nSHOWSTATEMENTS TRUE\nSHOWTESTCASES TRUE\nNEXTNEWCONFNUM 7\n", false, false, false, true, 7},
        {"INHERITEDOPSFALSE\nFLATVIEWFALSE\n", false, false, false, false, 0},
        {"INHERITEDOPSTRUE\nNEXTNEWCONFNUM  12\nUNKNOWN TRUE\n", false, false, false, true, 12},
        {"NEXTNEWCONFNUMx\n", false, false, false, true, 0},
    };
    // A flag counts when its value follows the keyword directly: FLATVIEWTRUE sets it, FLATVIEW
    // TRUE with a space leaves it alone. The number is more tolerant, as two spaces before 12
    // still give 12, while x gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // All rows share one component, so the state of the row before has to go. The second row
        // expects SHOW_TCS false after the first made it true, and the third expects number 0
        // after 7.
        component->Init();
        component->SHOW_INHERITED_OPS = true;
        component->FLAT_VIEW = component->SHOW_STM = false;
        WriteCompDef(std::string("QMX_COMPONENT\nHEADER_BEGIN\n") + c.header + "HEADER_END\nEND\n");
        ASSERT_TRUE(component->Load());
        EXPECT_EQ(component->FLAT_VIEW, c.flatView);
        EXPECT_EQ(component->SHOW_STM, c.showStm);
        EXPECT_EQ(component->SHOW_TCS, c.showTcs);
        EXPECT_EQ(component->SHOW_INHERITED_OPS, c.inheritedOps);
        EXPECT_EQ(component->NEXT_NEW_CONF_NUM, c.nextConf);
    }
    // Unknown keywords and a number that cannot be read are passed over without a message.
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ComponentLoadTest, DataSectionWithInterfacesAndDescription) {
    const std::string longLine(450, 'x');
    // The lines end in CRLF, but the description expected below has bare line feeds, so the
    // carriage returns must not reach the stored text.
    WriteCompDef(
        "QMX_COMPONENT\r\n"
        "some other line\r\n"
        "  HEADER_BEGIN (found anywhere in the line)\r\n"
        "FLATVIEWTRUE\r\n"
        "HEADER_END\r\n"
        "DATA_BEGIN\r\n"
        "ININTERFACE_BEGIN\r\n"
        "CLASS|::Drive::Motor\r\nall\r\n"
        "ROUTINE|start_1|::Drive::Motor\r\n1,2\r\n"
        "ININTERFACE_END\r\n"
        "OUTINTERFACE_BEGIN\r\n"
        "CLASS|::Drive::Port\r\nALL\r\n"
        "OUTINTERFACE_END\r\n"
        "DESCRIPTION_BEGIN\r\n"
        "first line\r\n"
        "\r\n" +
        longLine + "\r\n"
        "last line\r\n"
        "DESCRIPTION_END\r\n"
        "DATA_END\r\n"
        "END\r\n"
        "FLATVIEWFALSE\r\n");
    ASSERT_TRUE(component->Load());
    // FLATVIEWFALSE stands after END, so a flag that is still true shows that reading stopped at
    // END.
    EXPECT_TRUE(component->FLAT_VIEW);
    // The words all and ALL both become an asterisk, while a list such as 1,2 is kept as written.
    EXPECT_EQ(Selection(true, "CLASS|::Drive::Motor"), "*");
    EXPECT_EQ(Selection(true, "ROUTINE|start_1|::Drive::Motor"), "1,2");
    EXPECT_EQ(Selection(false, "CLASS|::Drive::Port"), "*");
    // The two directions are stored apart: Motor was read as an in-interface and is unknown on the
    // other side.
    EXPECT_EQ(Selection(false, "CLASS|::Drive::Motor"), "");
    // A line longer than a piece stays whole; the final line end is dropped.
    EXPECT_EQ(component->DESCRIPTION, "first line\n\n" + longLine + "\nlast line");
    EXPECT_EQ(component->updates, 1);
}

TEST_F(ComponentLoadTest, AFileThatEndsInsideASectionKeepsWhatWasRead) {
    struct Case {
        const char* text;
        const char* description;
        const char* provided;
    };
    // In the third row CLASS|::B comes without its selection line, so the class before it keeps
    // its asterisk and B stays empty.
    const Case cases[] = {
        {"QMX_COMPONENT\nDATA_BEGIN\nDESCRIPTION_BEGIN\none\ntwo", "one\ntwo", ""},
        {"QMX_COMPONENT\nDATA_BEGIN\nDESCRIPTION_BEGIN\none\n", "one", ""},
        {"QMX_COMPONENT\nDATA_BEGIN\nININTERFACE_BEGIN\nCLASS|::A\nall\nCLASS|::B\n", "", "*"},
        {"QMX_COMPONENT\nHEADER_BEGIN\nNEXTNEWCONFNUM3\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        component->Init();
        // Cleared by hand so that the rows with no description cannot pass or fail on text left by
        // the row before.
        component->DESCRIPTION.clear();
        WriteCompDef(c.text);
        EXPECT_TRUE(component->Load());
        EXPECT_EQ(component->DESCRIPTION, c.description);
        EXPECT_EQ(Selection(true, "CLASS|::A"), c.provided);
        EXPECT_EQ(Selection(true, "CLASS|::B"), "");
    }
    // Checked after the loop because just the last row has a number. It counts although HEADER_END
    // is missing.
    EXPECT_EQ(component->NEXT_NEW_CONF_NUM, 3);
}

TEST_F(ComponentLoadTest, MissingOrForeignFileIsReportedAndChangesNothing) {
    // These values differ from those in the foreign file below, so a partial read would show.
    component->DESCRIPTION = "kept";
    component->NEXT_NEW_CONF_NUM = 4;
    const std::string path = data + "/QMX_Comp0/CompDef.QMX";

    // No component file has been written yet, which gives the first of the two messages.
    EXPECT_FALSE(component->Load());
    // Apart from its first line this is a readable file with values for several fields, so the
    // refusal must come before any of them is taken over.
    WriteCompDef("QMX_CONFIGURATION\nHEADER_BEGIN\nNEXTNEWCONFNUM9\nFLATVIEWTRUE\nHEADER_END\n"
                 "DATA_BEGIN\nDESCRIPTION_BEGIN\nnew\nDESCRIPTION_END\nDATA_END\nEND\n");
    EXPECT_FALSE(component->Load());
    EXPECT_EQ(Logged(), (Strings{"Error: Could not load Rhapsody QMX Testing Component data file '" + path + "'!",
                                 "Error: File '" + path + "' is not a valid Rhapsody QMX Testing Component data file!"}));
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->GetModule(), "QMXComponent");
    EXPECT_EQ(records[0]->GetFunction(), "Load");
    EXPECT_EQ(records[0]->GetSeverity(), MessageSeverity::ERROR);
    EXPECT_EQ(component->DESCRIPTION, "kept");
    EXPECT_EQ(component->NEXT_NEW_CONF_NUM, 4);
    EXPECT_FALSE(component->FLAT_VIEW);
    EXPECT_EQ(component->updates, 0);

    // With the user at the screen the same texts come as boxes.
    qmxui::ScriptedResponder responder;
    qmxui::set_responder(&responder);
    SetUserInteractionLevel(1);
    fs::remove(path);
    EXPECT_FALSE(component->Load());
    // The responder is a local object, so it is unregistered before the next assertion, which
    // could leave the test early and let the global pointer dangle.
    qmxui::set_responder(nullptr);
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].text,
              "Error: Could not load Rhapsody QMX Testing Component data file '" + path + "'!");
    // Still the two records from before: at level 1 the message went to the box and not to the
    // log.
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(ComponentLoadTest, SourceModelAndConfigurationsAfterTheRead) {
    WriteCompDef("QMX_COMPONENT\nEND\n");
    WriteFile("QMX_Comp0/Tovari.txt",
              "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n");
    // Load on the component also reads the files of the configurations inserted below it, so both
    // need a ConfDef.QMX before the call.
    auto* first = new QMXConfiguration("K1", "/QMX_Comp0/./QMX_Conf0");
    auto* second = new QMXConfiguration("K2", "/QMX_Comp0/./QMX_Conf1");
    ASSERT_TRUE(root->InsertObject(component, first));
    ASSERT_TRUE(root->InsertObject(component, second));
    WriteFile("QMX_Comp0/QMX_Conf0/ConfDef.QMX", "QMX_CONFIGURATION\nHEADER_BEGIN\nINHERITEDOPSFALSE\nHEADER_END\nEND\n");
    WriteFile("QMX_Comp0/QMX_Conf1/ConfDef.QMX", "QMX_CONFIGURATION\nEND\n");

    ASSERT_TRUE(component->Load());
    // The double semicolons in Tovari.txt have become double colons in the key.
    EXPECT_NE(component->GetSourceInterface()->GetEntity("CLASS|::Drive::Motor"), nullptr);
    EXPECT_FALSE(first->SHOW_INHERITED_OPS);
    EXPECT_EQ(component->updates, 1);

    // A configuration whose own file is missing makes the read fail before the statistics.
    fs::remove(data + "/QMX_Comp0/QMX_Conf1/ConfDef.QMX");
    EXPECT_FALSE(component->Load());
    // The count stays at 1 from the first load, as the failed one stopped before the update.
    EXPECT_EQ(component->updates, 1);
    EXPECT_EQ(Logged().size(), 1u);
}

TEST_F(ComponentLoadTest, PathOfAStoredElement) {
    VNPADT::testing::TestModelBuilder builder;
    VNPADT::VNPRhapPackage* package = builder.addPackage(builder.project(), "Pk");
    VNPADT::VNPTestContext* context = builder.addTestContext(package, "TC");
    VNPADT::VNPInstance* part = builder.addPart(context, "p");
    VNPADT::VNPInstance* other = builder.addPart(context, "q");
    component->ElementByPath["TC"] = context;
    component->ElementByPath["TC.p"] = part;
    // A reverse lookup: the map leads from path to element, and the search goes by element. An
    // element not stored, like q, gives an empty string, as does null.
    EXPECT_EQ(component->GetPathOfElement(part), "TC.p");
    EXPECT_EQ(component->GetPathOfElement(context), "TC");
    EXPECT_EQ(component->GetPathOfElement(other), "");
    EXPECT_EQ(component->GetPathOfElement(nullptr), "");
}

TEST_F(ComponentLoadTest, FrameworkSettingsOnlyInMode2) {
    // Its model path names no element, and it stays outside the project tree. It fails in mode 2
    // but passes in modes 1 and 0, where the missing element does not matter.
    QMXComponent unbound("U", "No::Such", "/QMX_Comp1/.");
    EXPECT_TRUE(QMXComponent::CheckFrameworkSettings(component, 2));
    std::string value;
    model->find<IRPModelElement>("P::A", "Configuration")->getPropertyValue("CPP_CG.Framework.TimeoutId",
                                                                              &value);
    EXPECT_EQ(value, "OMTimeoutEventId");  // the settings were made
    EXPECT_FALSE(QMXComponent::CheckFrameworkSettings(&unbound, 2));
    EXPECT_TRUE(QMXComponent::CheckFrameworkSettings(&unbound, 1));
    EXPECT_TRUE(QMXComponent::CheckFrameworkSettings(&unbound, 0));
}

}  // namespace
