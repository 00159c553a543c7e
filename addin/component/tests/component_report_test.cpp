// The component's test-generation report: gathering the configurations' reports and exporting
// them as XML or, through the real xsltproc, as HTML.
#include "project_fixture.h"

#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXXmlClass.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"
#include "win_file.h"
#include "win_process.h"

#include <libxml/parser.h>
#include <libxml/valid.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kOpenQuestion = "Report has been generated.\nDo you wish to open it?";

// A scripted user who also notes whether the wait cursor showed while each box was up.
class CursorNotingResponder : public qmxui::ScriptedResponder {
public:
    // The depth is noted before the scripted answer is given, so depths has one entry for each
    // message box, in their order. Save dialogs add none.
    qmxui::Answer answer(const qmxui::MessageBoxRequest& request) override {
        depths.push_back(qmxui::wait_cursor_depth());
        return ScriptedResponder::answer(request);
    }
    std::vector<int> depths;
};

// A project with one component and three configurations. A test scripts the user's answers first,
// runs an export and then looks at the files written, the boxes shown and the processes recorded.
class ComponentReportTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        qmxui::set_responder(&responder);
        component = new QMXComponent("Tester", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        // The configurations K0 to K2 get folders of their own but no report yet; each test writes
        // those it needs. The vector keeps them in the order of insertion.
        for (int i = 0; i < 3; ++i) {
            auto* configuration =
                new QMXConfiguration("K" + std::to_string(i), "/QMX_Comp0/./QMX_Conf" + std::to_string(i));
            ASSERT_TRUE(root->InsertObject(component, configuration));
            configurations.push_back(configuration);
        }
        // The exports take the document type and the style sheet from the install folder. As these
        // are copies, a test can overwrite the style sheet without harm to the source.
        fs::create_directories(install + "/config");
        for (const char* name : {"report2.dtd", "htmlreport.xslt"})
            fs::copy_file(std::string(QMX_COMPONENT_CONFIG) + "/" + name, install + "/config/" + name);
        out = base + "/out";
        fs::create_directories(out);
    }
    void TearDown() override {
        // The registered responder is a member of this fixture, so the global pointer has to be
        // cleared before the fixture is destroyed.
        qmxui::set_responder(nullptr);
        ProjectTest::TearDown();
    }

    // A small report of the configuration, as a run leaves it.
    void WriteConfigurationReport(QMXConfiguration* configuration, const std::string& testCase) {
        // The flag true makes the new element the current one, so that what follows goes inside
        // it; with false the position stays.
        QMXXmlClass doc;
        doc.AddElement("report", true);
        doc.AddTextElement("title", "Rhapsody QMX Test Generation Report", false);
        doc.AddTextElement("profile", configuration->NAME, false);
        doc.AddElement("summary", true);
        doc.AddAttribute("total", "4");
        doc.AddAttribute("reached", "3");
        doc.AddElement("me", true);
        doc.AddAttribute("total", "4");
        doc.AddAttribute("reached", "3");
        doc.Up();
        // The first Up leaves me and the second leaves summary. Without both, vector_details would
        // not become a child of report.
        doc.Up();
        doc.AddElement("vector_details", true);
        doc.AddElement("testcase", true);
        doc.AddTextElement("name", testCase, false);
        doc.AddTextElement("status", "solved", false);
        // The data folder may not exist yet, and the save needs it.
        fs::create_directories(configuration->GetDataFolder());
        ASSERT_TRUE(doc.Save(configuration->GetTestCaseGenReportPath()));
    }
    // The names of the children of "reports" and the profiles of its reports.
    static Strings Children(QMXXmlClass& doc) {
        Strings names;
        // An EXPECT is used because GoogleTest's ASSERT macros cannot return from a function with
        // a result.
        EXPECT_TRUE(doc.SelectPath("/reports"));
        if (doc.ToFirstChild()) {
            do {
                names.push_back(doc.GetCurrentNode()->GetName());
                // The value is read relative to the current node, so each report shows its own
                // profile, as in report:K0.
                if (names.back() == "report") names.back() += ":" + doc.GetValue("profile");
            } while (doc.ToNextSibling());
        }
        return names;
    }
    // The list grows over the whole test, so later comparisons include the boxes of earlier
    // exports.
    Strings Questions() {
        Strings texts;
        for (const auto& r : responder.requests()) texts.push_back(r.text);
        return texts;
    }

    CursorNotingResponder responder;
    qmxwin::ProcessRecorder processes;
    // Declared after the recorder it points to, so that it is destroyed first.
    qmxwin::ScopedProcessRecorder scopedProcesses{&processes};
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scopedClock{&clock};
    QMXComponent* component = nullptr;
    std::vector<QMXConfiguration*> configurations;
    std::string out;
};

TEST_F(ComponentReportTest, WithoutConfigurationReports) {
    std::unique_ptr<QMXXmlClass> doc = component->BuildTestCaseGenReport();
    EXPECT_EQ(Children(*doc), (Strings{"title", "profile", "time"}));
    EXPECT_EQ(doc->GetValue("/reports/title"), "Rhapsody QMX Test Generation Report");
    EXPECT_EQ(doc->GetValue("/reports/profile"), "Tester");
    // "%H:%M:%S, %A, %B %d, %Y"
    const std::string time = doc->GetValue("/reports/time");
    // The time itself changes, so just its fixed signs are compared: the colons at positions 2 and
    // 5 and the comma with a space at 8, as in 12:34:56, Monday. A text that is too short is
    // compared whole, since substr beyond its end would throw.
    EXPECT_EQ(time.size() > 20 ? time.substr(2, 1) + time.substr(5, 1) + time.substr(8, 2) : time, "::, ");
}

TEST_F(ComponentReportTest, ReportsOfTheConfigurationsInTheirOrder) {
    // Written in reverse, so the order K0, K2 expected below must come from the project tree and
    // not from the time of writing.
    WriteConfigurationReport(configurations[2], "tc2");
    WriteConfigurationReport(configurations[0], "tc0");
    // The second configuration's report cannot be read: it is left out.
    WriteConfigurationReport(configurations[1], "tc1");
    qmxwin::set_file_fault(configurations[1]->GetTestCaseGenReportPath(), EACCES);
    std::unique_ptr<QMXXmlClass> doc = component->BuildTestCaseGenReport();
    EXPECT_EQ(Children(*doc), (Strings{"title", "profile", "time", "report:K0", "report:K2"}));
    // The index starts at 0, unlike in XPath, so report[1] is the second report, that of K2.
    EXPECT_EQ(doc->GetValue("/reports/report[1]/vector_details/testcase/name"), "tc2");
    EXPECT_EQ(doc->GetValue("/reports/report[0]/summary/me/@reached"), "3");
}

TEST_F(ComponentReportTest, XmlWithItsDtdBeside) {
    WriteConfigurationReport(configurations[0], "tc0");
    WriteConfigurationReport(configurations[1], "tc1");
    // The dot inside the name shows that just the last extension is replaced: My.Report.xml gets
    // My.Report.dtd beside it.
    const std::string target = out + "/My.Report.xml";
    responder.push_save(target);
    responder.push(qmxui::Answer::Yes);
    // The counter runs on and is not reset, so the test compares it with its value before the
    // export.
    const int cursors = qmxui::wait_cursor_begins();
    component->ExportXmlReport();
    EXPECT_EQ(qmxui::wait_cursor_begins(), cursors + 1);
    // One box was shown, and the wait cursor had already ended by then.
    EXPECT_EQ(responder.depths, std::vector<int>{0});

    ASSERT_EQ(responder.save_requests().size(), 1u);
    EXPECT_EQ(responder.save_requests()[0].initial_name, "RhapQMXTCGenReport.xml");
    EXPECT_EQ(responder.save_requests()[0].filter, "xml Files (*.xml)|*.xml|All Files (*.*)|*.*||");
    EXPECT_EQ(responder.save_requests()[0].options, 6u);
    const std::string written = ReadAll(target);
    EXPECT_EQ(written.substr(0, written.find("<reports>")),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<!DOCTYPE reports SYSTEM \"My.Report.dtd\">\n");
    EXPECT_EQ(ReadAll(out + "/My.Report.dtd"), ReadAll(install + "/config/report2.dtd"));
    // The document type accepts the report.
    xmlDocPtr parsed = xmlReadFile(target.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_DTDVALID | XML_PARSE_NOERROR);
    ASSERT_NE(parsed, nullptr);
    xmlValidCtxtPtr context = xmlNewValidCtxt();
    // The result 1 means valid. The parser finds the DTD through the relative name in the
    // document, so this also shows that the copied file is in the right place.
    EXPECT_EQ(xmlValidateDocument(context, parsed), 1);
    xmlFreeValidCtxt(context);
    xmlFreeDoc(parsed);

    EXPECT_EQ(Questions(), Strings{kOpenQuestion});
    EXPECT_EQ(processes.documents, Strings{target});
    // The XML export writes straight to the chosen target. The component's own report file appears
    // with the HTML export.
    EXPECT_FALSE(fs::exists(component->GetTestCaseGenReportPath()));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ComponentReportTest, TheOwnReportFileAsXmlTargetWritesNothingButAsks) {
    WriteConfigurationReport(configurations[0], "tc0");
    const std::string own = component->GetTestCaseGenReportPath();
    EXPECT_EQ(own, data + "/QMX_Comp0/RhapQMXTCGenReport.xml");
    responder.push_save(own);
    responder.push(qmxui::Answer::No);
    component->ExportXmlReport();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(data + "/QMX_Comp0/RhapQMXTCGenReport.dtd"));
    EXPECT_EQ(Questions(), Strings{kOpenQuestion});
    // The user answered No, so nothing is opened.
    EXPECT_TRUE(processes.documents.empty());

    // A cancelled dialog ends everything, before the wait cursor.
    responder.push_save(std::nullopt);
    const int cursors = qmxui::wait_cursor_begins();
    component->ExportHtmlReport();
    EXPECT_EQ(qmxui::wait_cursor_begins(), cursors);
    EXPECT_EQ(responder.save_requests().back().filter, "html Files (*.html)|*.html|All Files (*.*)|*.*||");
    // The one question comes from the export before; the cancelled one asked nothing.
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_FALSE(fs::exists(own));
}

TEST_F(ComponentReportTest, HtmlThroughXsltproc) {
    WriteConfigurationReport(configurations[0], "tc0");
    WriteConfigurationReport(configurations[2], "tc2");
    // The space in the name shows that the path passes through the script in one piece.
    const std::string target = out + "/a b.html";
    // The old page must give way to the new one, whose texts are looked for below.
    std::ofstream(target) << "old page";
    responder.push_save(target);
    responder.push(qmxui::Answer::Yes);
    const int cursors = qmxui::wait_cursor_begins();
    component->ExportHtmlReport();
    // The wait cursor showed while the report was made and ended before the question.
    EXPECT_EQ(qmxui::wait_cursor_begins(), cursors + 1);
    EXPECT_EQ(responder.depths, std::vector<int>{0});
    EXPECT_EQ(qmxui::wait_cursor_depth(), 0);

    const std::string own = component->GetTestCaseGenReportPath();
    ASSERT_EQ(processes.starts.size(), 1u);
    // xsltproc runs through its script in the working folder, the parameter before the style sheet.
    const std::string script = ReadAll(base + "/Shop_QMX.tmp/invokeXslt.sh");
    EXPECT_LT(script.find("testreport_mode"), script.find("/config/htmlreport.xslt")) << script;
    // The own report file holds the document without a document type.
    const std::string xml = ReadAll(own);
    // The own file is the input of the transformation and names no DTD, unlike an exported XML
    // report.
    EXPECT_EQ(xml.find("<!DOCTYPE"), std::string::npos);
    EXPECT_NE(xml.find("<reports>"), std::string::npos);
    const std::string html = ReadAll(target);
    // K1 has no report here, so just K0 and K2 can be expected on the page.
    for (const char* text : {"<html>", "Tester", "Configuration K0", "Configuration K2", "tc2"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    EXPECT_EQ(Questions(), Strings{kOpenQuestion});
    EXPECT_EQ(processes.documents, Strings{target});
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ComponentReportTest, FailuresOfTheTransformationAndOfTheOpening) {
    const std::string target = out + "/r.html";
    // xsltproc cannot be started.
    processes.failStart = true;
    // No answer to the opening question is scripted, because a failed export does not get that
    // far.
    responder.push_save(target);
    component->ExportHtmlReport();
    processes.failStart = false;
    // xsltproc runs but writes nothing (a broken style sheet); the old page was removed first.
    std::ofstream(install + "/config/htmlreport.xslt") << "not a style sheet\n";
    // The temporary stream closes at the end of the statement, so the old page is on disk before
    // the export starts.
    std::ofstream(target) << "old page";
    responder.push_save(target);
    component->ExportHtmlReport();
    EXPECT_FALSE(fs::exists(target));
    // One record for the failed start and one for the run without output: both failures give the
    // same text.
    EXPECT_EQ(Logged(), (Strings{"Error when generating HTML report.", "Error when generating HTML report."}));
    EXPECT_TRUE(Questions().empty());

    // The opening fails: 25606 as a log record at level 0, a box at level 1.
    processes.failOpen = true;
    responder.push_save(out + "/x.xml");
    responder.push(qmxui::Answer::Yes);
    component->ExportXmlReport();
    // The third record, after the two failed transformations. The question was still asked, since
    // the report itself had been made.
    EXPECT_EQ(Logged().back(), "Error: Failed to open file '" + out + "/x.xml'.");
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    EXPECT_EQ(records.back()->GetModule(), "QMXComponent");
    EXPECT_EQ(records.back()->GetFunction(), "TestCaseGenReport");

    SetUserInteractionLevel(1);
    responder.push_save(out + "/y.xml");
    responder.push(qmxui::Answer::Yes);
    component->ExportXmlReport();
    // Unchanged at three, because at level 1 the failed opening is shown as a box.
    EXPECT_EQ(Logged().size(), 3u);
    EXPECT_EQ(Questions(), (Strings{kOpenQuestion, kOpenQuestion, "Error: Failed to open file '" + out + "/y.xml'."}));

    // A failed transformation's box comes after the wait cursor has ended.
    processes.failStart = true;
    responder.push_save(target);
    component->ExportHtmlReport();
    EXPECT_EQ(Questions().back(), "Error when generating HTML report.");
    // Four boxes in all: two opening questions, the failed opening and the failed transformation,
    // each shown at cursor depth 0.
    EXPECT_EQ(responder.depths, std::vector<int>(4, 0));
    EXPECT_EQ(qmxui::wait_cursor_depth(), 0);
}

}  // namespace
