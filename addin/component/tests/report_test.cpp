// The configuration's test-generation report and its export.
#include "project_fixture.h"

#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXReport.h"
#include "QMXTestCase.h"
#include "QMXXmlClass.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_process.h"

#include <libxml/parser.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// caller's comparison and not here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of each element of the given names replaced by "*" (texts stand on their own line).
std::string Masked(std::string text) {
    // Only the first element of each name is masked. For example "<user>\n\t\tjoe\n" becomes
    // "<user>\n\t\t*\n": the tabs are skipped so that the indentation is still compared, and the
    // replacement stops at the end of the line.
    for (const char* tag : {"time", "machine", "user", "os_version", "rhapsody_version", "qmx_version"}) {
        const std::string open = std::string("<") + tag + ">\n";
        const std::size_t at = text.find(open);
        // An element that is absent is passed over, so its absence still shows as a difference
        // from the expected text.
        if (at == std::string::npos) continue;
        const std::size_t start = text.find_first_not_of('\t', at + open.size());
        text.replace(start, text.find('\n', start) - start, "*");
    }
    return text;
}

// Sets up one configuration with something for each part of the report: a small source model
// linked to model elements, interface values, a solved test case, a traces document and an
// abstractions file. The tests then take single pieces away or change them.
class ReportTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // The scripted responder answers dialogs in place of a user, so it is installed before any
        // code under test runs.
        qmxui::set_responder(&responder);
        component = new QMXComponent("Tester", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
        // The component has to be in the tree already, because the configuration is inserted below
        // it.
        ASSERT_TRUE(root->InsertObject(component, configuration));
        // Two classes, a public routine with one parameter and a private one without. TNAMES and
        // CNAMES begin with the return type, so "void int" beside PNAMES( n ) means a void routine
        // with an int n.
        LoadSourceModel(component,
            "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n"
            "CLASS \";;Drive;;Port\" c2 FILE \"/gen/Port.h\" LINE 2  OOVMNAME Port\n"
            "ROUTINE \";;Drive;;Motor;;start\" r1 FILE \"/gen/Motor.h\" LINE 3 IN ;;Drive;;Motor "
            "PUBLIC DEFINED PNAMES( n ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT start_1  "
            "OOVMNAME start_o\n"
            "ROUTINE \";;Drive;;Motor;;hidden\" r2 FILE \"/gen/Motor.h\" LINE 4 IN ;;Drive;;Motor "
            "private DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT hidden_1  "
            "OOVMNAME hidden_o\n");
        SourceInterface* source = component->GetSourceInterface();
        // A class is looked up by its qualified name, a routine by its IDENT and its class:
        // "start" of Motor has the key ROUTINE|start_1|::Drive::Motor. The second string is the
        // path of the matching model element.
        for (const auto& [key, path] : {std::pair<const char*, const char*>{"CLASS|::Drive::Motor", "Drive::Motor"},
                                        {"CLASS|::Drive::Port", "Drive::Port"},
                                        {"ROUTINE|start_1|::Drive::Motor", "Drive::Motor::start"}}) {
            CppEntity* entity = source->GetEntity(key);
            // Stops the setup with the key in the message before the null pointer would be used.
            ASSERT_NE(entity, nullptr) << key;
            entity->linkedToModel = true;
            entity->SetModelElement(model->find<IRPModelElement>(path));
        }
        // The private routine is the one loaded entity left without a link to the model.
        source->GetEntity("ROUTINE|hidden_1|::Drive::Motor")->linkedToModel = false;
        auto* motor = static_cast<CppClass*>(source->GetEntity("CLASS|::Drive::Motor"));
        // The source text above has no line for an event reception, so one is built by hand. The
        // source interface takes ownership through Adopt, and the plain pointer is used from there
        // on.
        auto* reception = source->Adopt(std::make_unique<CppEventReception>());
        reception->kind = "EVENTRECEPTION";
        reception->name = reception->shortName = "evGo";
        reception->key = "EVENTRECEPTION|evGo|::Drive::Motor";
        reception->linkedToModel = true;
        reception->ownerClass = motor;
        // The reception is registered twice, with the source interface under its key and in the
        // list of its owning class, after its key and owner are filled in.
        source->AddEntity(reception);
        motor->classEventReceptions.push_back(reception);

        // Motor is selected only in the required interface; its operation's argument is not.
        configuration->SetInterfaceValue("CLASS|::Drive::Motor", "*", false);
        configuration->SetInterfaceValue("ROUTINE|start_1|::Drive::Motor", "1", false);
        configuration->SetInterfaceValue("EVENTRECEPTION|evGo|::Drive::Motor", "*", false);
        (*configuration->goalSelection)["OperationStateTransition|CLASS|::Drive::Motor"] = "*";
        // Appears in the report only with ENV_MODE 1, as RunSettingsOfTheConfiguration checks.
        configuration->TIMESTEPS = 250;

        auto* testCase = new QMXTestCase();
        testCase->NAME = "tc1";
        testCase->STATUS = "solved";
        testCase->TRACE_IDS = "Conf1.trace2|";
        ASSERT_TRUE(root->InsertObject(configuration, testCase));
        configuration->tracesDocument =
            QMXXmlClass::Load(std::string(QMX_TEST_DATA) + "/traces.xml");

        // The working folder below the project folder; the HTML export puts its script here too.
        const std::string work = base + "/Shop_QMX.tmp";
        fs::create_directories(work);
        // The lines differ in form on purpose: plain, with quoted names, without a colon, only
        // blanks, and with blanks around the text. The temporary stream closes at the end of the
        // statement, so the file is complete before a test reads it.
        std::ofstream(work + "/abstractions.txt")
            << "W1: loop bound assumed\n"
            << "W2: call within namespace \"std\" abstracted\n"
            << "W3: in function \"wmemmove\" skipped\n"
            << "no colon here\n"
            << "   \n"
            << "  W4:  kept blank  \n";
        // The exports put a copy of this DTD beside the report, and the tests recognise the copy
        // by this one line.
        fs::create_directories(install + "/config");
        std::ofstream(install + "/config/report.dtd") << "<!ELEMENT report ANY>\n";
    }
    void TearDown() override {
        // The responder is a member of this fixture, so the global pointer to it is cleared before
        // the fixture goes away.
        qmxui::set_responder(nullptr);
        ProjectTest::TearDown();
    }

    qmxui::ScriptedResponder responder;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
};

TEST_F(ReportTest, WritesTheWholeReport) {
    EXPECT_TRUE(configuration->WriteTestGenerationReport(42));
    const std::string path = configuration->GetTestCaseGenReportPath();
    EXPECT_EQ(path, data + "/QMX_Comp0/QMX_Conf0/RhapQMXTCGenReport.xml");
    // Only the written report is masked, so the expected file has to hold "*" itself in the masked
    // elements.
    EXPECT_EQ(Masked(ReadAll(path)), ReadAll(std::string(QMX_TEST_DATA) + "/report.xml"));
    // Checks that the file is well formed, not that it is valid: no option asks for validation
    // against the DTD, and network access is off.
    xmlDocPtr parsed = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    EXPECT_NE(parsed, nullptr);
    // xmlFreeDoc accepts null, so a failed parse above does no further harm.
    xmlFreeDoc(parsed);
    // The traces document is only read, its cursor back at its root.
    EXPECT_TRUE(configuration->tracesDocument->IsCurrentRoot());
}

TEST_F(ReportTest, RunSettingsOfTheConfiguration) {
    // One row of settings and the texts expected for them. An empty timesteps or searchModeText
    // means that the element must be missing, not merely empty.
    struct Case {
        int envMode;
        int searchMode;
        std::uint32_t minutes;
        std::uint32_t seconds;
        const char* envType;
        const char* timesteps;
        const char* searchModeText;
        const char* timeout;
    };
    // A timeout of 0 minutes and 0 seconds is reported as "1:00", and seconds are padded to two
    // digits, so 2 and 5 give "2:05". SEARCH_MODE 2 has no text and therefore no element.
    const Case cases[] = {
        {1, 0, 0, 0, "Timestep", "250", "BFSO", "1:00"},
        {0, 1, 2, 5, "Standard", "", "Beamsearch", "2:05"},
        {0, 2, 10, 30, "Standard", "", "", "10:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        configuration->ENV_MODE = c.envMode;
        configuration->SEARCH_MODE = c.searchMode;
        configuration->timeoutMinutes = c.minutes;
        configuration->timeoutSeconds = c.seconds;
        // A new report for each row, so that no element of an earlier row can satisfy a check.
        QMXReport report;
        ASSERT_TRUE(report.WriteInformation(configuration));
        QMXXmlClass& doc = *report.GetDocument();
        const std::string info = "/report/information/tg_configuration_info/";
        EXPECT_EQ(doc.GetValue(info + "env_type"), c.envType);
        std::string value;
        // QueryValue tells whether the element exists; GetValue below yields an empty string for a
        // missing one, so it could not show the difference alone.
        EXPECT_EQ(doc.QueryValue(info + "timesteps", value), *c.timesteps != 0);
        EXPECT_EQ(doc.GetValue(info + "timesteps"), c.timesteps);
        EXPECT_EQ(doc.QueryValue(info + "search_mode", value), *c.searchModeText != 0);
        EXPECT_EQ(doc.GetValue(info + "search_mode"), c.searchModeText);
        EXPECT_EQ(doc.GetValue(info + "timeout"), c.timeout);
    }
}

TEST_F(ReportTest, WithoutTestCasesOrTracesOrAbstractions) {
    // Removes the test case, which SetUp inserted as a child of the configuration.
    root->DeleteChildObjects(configuration);
    configuration->tracesDocument.reset();
    fs::remove(base + "/Shop_QMX.tmp/abstractions.txt");
    QMXReport report;
    report.WriteTestGenerationReport(configuration, 0);
    QMXXmlClass& doc = *report.GetDocument();
    // The parts react differently to missing input: vector_details and abstractions stay as empty
    // elements, while traces is left out altogether.
    ASSERT_TRUE(doc.SelectPath("/report/vector_details"));
    EXPECT_FALSE(doc.ToFirstChild());
    EXPECT_FALSE(doc.SelectPath("/report/traces"));
    ASSERT_TRUE(doc.SelectPath("/report/abstractions"));
    EXPECT_FALSE(doc.ToFirstChild());
    // The writer leaves an empty abstractions.txt behind.
    EXPECT_TRUE(fs::exists(base + "/Shop_QMX.tmp/abstractions.txt"));
}

TEST_F(ReportTest, AbstractionsWithAProjectFolderWithoutTrailingSeparator) {
    // The folder is set without a final separator. If the path were then joined wrongly,
    // abstractions.txt would not be found and the element would have no child.
    GetQMXApp()->SetProjectDir(base);
    QMXReport report;
    report.WriteTestGenerationReport(configuration, 0);
    QMXXmlClass& doc = *report.GetDocument();
    ASSERT_TRUE(doc.SelectPath("/report/abstractions"));
    EXPECT_TRUE(doc.ToFirstChild());
}

// Starts with a report already written, since the exports work from that file, and records process
// starts and opened documents for the tests to check.
class ReportExportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        configuration->WriteTestGenerationReport(1);
        source = configuration->GetTestCaseGenReportPath();
        out = base + "/out";
        fs::create_directories(out);
    }
    // The texts of all questions since the start of the test, in order. The list grows over
    // several exports, so later checks compare against the whole of it.
    std::vector<std::string> Questions() {
        std::vector<std::string> texts;
        for (const auto& r : responder.requests()) texts.push_back(r.text);
        return texts;
    }
    std::string source;
    std::string out;
    qmxwin::ProcessRecorder processes;
    // Declared after the recorder it points to: members are destroyed in reverse order, so the
    // recorder outlives its registration.
    qmxwin::ScopedProcessRecorder scopedProcesses{&processes};
};

const char* const kOpenQuestion = "Report has been generated.\nDo you wish to open it?";

TEST_F(ReportExportTest, WithoutAReportOrWithACancelledDialog) {
    // An empty optional stands for a cancelled save dialog.
    responder.push_save(std::nullopt);
    configuration->ExportXmlReport();  // cancelled
    EXPECT_TRUE(Questions().empty());
    ASSERT_EQ(responder.save_requests().size(), 1u);
    EXPECT_EQ(responder.save_requests()[0].initial_name, "RhapQMXTCGenReport.xml");
    EXPECT_EQ(responder.save_requests()[0].filter, "xml Files (*.xml)|*.xml|All Files (*.*)|*.*||");
    EXPECT_EQ(responder.save_requests()[0].options, 6u);

    // Without the report file both exports stop before the dialog, so the count of save requests
    // stays at 1 and each export logs the message once.
    fs::remove(source);
    configuration->ExportXmlReport();
    configuration->ExportHtmlReport();
    EXPECT_EQ(responder.save_requests().size(), 1u);  // no further dialog
    EXPECT_EQ(Logged(), (Strings{"Report can only be generated\nafter application of TestCase generation.",
                                 "Report can only be generated\nafter application of TestCase generation."}));
    // The export without a dialog reports the missing report through its return value and creates
    // no target file.
    EXPECT_FALSE(configuration->SaveTestCaseGenReportAs(out + "/none.xml"));
    EXPECT_FALSE(fs::exists(out + "/none.xml"));
}

TEST_F(ReportExportTest, XmlExportWithItsDtdBesideAndOpening) {
    responder.push_save(out + "/result.xml");
    responder.push(qmxui::Answer::Yes);
    // The counter runs on across exports, so the check compares it with its value before the call.
    const int cursors = qmxui::wait_cursor_begins();
    configuration->ExportXmlReport();
    // The wait cursor showed while the report was written and ended before the question.
    EXPECT_EQ(qmxui::wait_cursor_begins(), cursors + 1);
    EXPECT_EQ(qmxui::wait_cursor_depth(), 0);
    const std::string written = ReadAll(out + "/result.xml");
    // The dialog export refers to the DTD by its bare file name, so the report and its DTD can be
    // moved together.
    EXPECT_EQ(written.substr(0, written.find("<report>")),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n"
              "<!DOCTYPE report SYSTEM \"result.dtd\">\n");
    EXPECT_EQ(ReadAll(out + "/result.dtd"), "<!ELEMENT report ANY>\n");
    EXPECT_EQ(Questions(), Strings{kOpenQuestion});
    EXPECT_EQ(processes.documents, Strings{out + "/result.xml"});
    EXPECT_TRUE(Logged().empty());

    // The opener fails.
    processes.failOpen = true;
    responder.push_save(out + "/again.xml");
    responder.push(qmxui::Answer::Yes);
    configuration->ExportXmlReport();
    EXPECT_EQ(Logged(), Strings{"Error: Failed to open file '" + out + "/again.xml'."});

    // The non-interactive export names the DTD by its full path.
    ASSERT_TRUE(configuration->SaveTestCaseGenReportAs(out + "/api.report.xml"));
    const std::string api = ReadAll(out + "/api.report.xml");
    EXPECT_NE(api.find("<!DOCTYPE report SYSTEM \"" + out + "/api.report.dtd\">"), std::string::npos);
    EXPECT_TRUE(fs::exists(out + "/api.report.dtd"));

    // A report named like a DTD is not overwritten by its DTD.
    ASSERT_TRUE(configuration->SaveTestCaseGenReportAs(out + "/x.dtd"));
    EXPECT_NE(ReadAll(out + "/x.dtd").find("<report>"), std::string::npos);
    EXPECT_EQ(ReadAll(out + "/x.dtd.dtd"), "<!ELEMENT report ANY>\n");
    // The same rule through the dialog, where the DTD is again named without its folder.
    responder.push_save(out + "/y.dtd");
    responder.push(qmxui::Answer::No);
    configuration->ExportXmlReport();
    EXPECT_NE(ReadAll(out + "/y.dtd").find("<!DOCTYPE report SYSTEM \"y.dtd.dtd\">"), std::string::npos);
    EXPECT_EQ(ReadAll(out + "/y.dtd.dtd"), "<!ELEMENT report ANY>\n");
}

TEST_F(ReportExportTest, TheReportItselfAsTargetWritesNothingAndStillAsks) {
    const std::string before = ReadAll(source);
    // Both exports are given the report's own path as target; no answer is queued for the
    // question.
    for (const bool html : {false, true}) {
        responder.push_save(source);
        html ? configuration->ExportHtmlReport() : configuration->ExportXmlReport();
    }
    EXPECT_EQ(ReadAll(source), before);
    // No DTD appears beside the report either, so the whole write is skipped and not just the copy
    // of the report.
    EXPECT_FALSE(fs::exists(data + "/QMX_Comp0/QMX_Conf0/RhapQMXTCGenReport.dtd"));
    EXPECT_EQ(Questions(), (Strings{kOpenQuestion, kOpenQuestion}));
    EXPECT_TRUE(processes.documents.empty());  // answered No
}

TEST_F(ReportExportTest, HtmlExportThroughXsltproc) {
    // A minimal style sheet that prints the report's profile. It contains no capital K itself, so
    // a K in the page must come from the report.
    std::ofstream(install + "/config/htmlreport.xslt")
        << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"html\"/>"
           "<xsl:template match=\"/\"><html><body><xsl:value-of select=\"report/profile\"/>"
           "</body></html></xsl:template></xsl:stylesheet>\n";
    // The blank in the name shows that the script quotes its arguments.
    responder.push_save(out + "/a b.html");
    configuration->ExportHtmlReport();
    // The recorder notes the start but lets the process run, as the page read below is the output
    // of xsltproc.
    ASSERT_EQ(processes.starts.size(), 1u);
    // xsltproc runs through its script in the working folder.
    const std::string script = base + "/Shop_QMX.tmp/invokeXslt.sh";
    EXPECT_EQ(processes.starts[0].argv, (Strings{"sh", script}));
    EXPECT_EQ(ReadAll(script), "'/usr/bin/xsltproc' '-o' '" + out + "/a b.html' '" + install +
                                   "/config/htmlreport.xslt' '" + source + "'");
    EXPECT_NE(ReadAll(out + "/a b.html").find("K"), std::string::npos);
    EXPECT_EQ(Questions(), Strings{kOpenQuestion});

    // xsltproc starts but writes nothing (a style sheet it cannot read): a failure, and the old
    // page that the dialog agreed to replace is not taken for the result.
    std::ofstream(install + "/config/htmlreport.xslt") << "not a style sheet\n";
    std::ofstream(out + "/old.html") << "<html>an older page</html>\n";
    responder.push_save(out + "/old.html");
    configuration->ExportHtmlReport();
    EXPECT_EQ(processes.starts.size(), 2u);
    EXPECT_EQ(Logged(), Strings{"Error when generating HTML report."});
    // Still the one question of the first export: a failed export does not offer to open anything.
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_FALSE(fs::exists(out + "/old.html"));

    // Now the process does not start at all. The outcome is the same as for a missing result: one
    // more logged error and no question.
    processes.failStart = true;
    responder.push_save(out + "/b.html");
    configuration->ExportHtmlReport();
    EXPECT_EQ(Logged(), (Strings{"Error when generating HTML report.", "Error when generating HTML report."}));
    EXPECT_EQ(Questions().size(), 1u);
}

}  // namespace
