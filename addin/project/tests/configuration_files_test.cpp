// The files of a configuration's folder: statement lists, the traces document and its export, and
// the legacy settings file.
#include "fake_project_test.h"

#include "QMXConfiguration.h"
#include "QMXTestCase.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs a configuration against a real folder on disk and compares what it holds in memory with
// what lies in its files. The fixture hangs a component and, below it, a configuration into the
// project tree and creates the matching folder. Tests then write files there, call the load,
// export or delete functions, and look at both sides. Statement lines and the traces document stay
// in memory once read, so a test has to clear or reset them before a changed or removed file takes
// effect.
class ConfigurationFilesTest : public ProjectTest {
protected:
    // The base fixture runs first because the tree and the data folder used here come from it. The
    // component goes in before the configuration, which needs it as parent.
    void SetUp() override {
        ProjectTest::SetUp();
        component = new FakeComponent("Comp", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = new QMXConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        // Written without the "/./" of REL_PATH. Paths the configuration reports are compared with
        // this text literally, so they have to come out in the same shortened form.
        folder = data + "/QMX_Comp0/QMX_Conf0";
        fs::create_directories(folder);
    }
    QMXTestCase* AddTestCase(const std::string& ids) {
        auto* t = new QMXTestCase();
        t->NAME = "t";
        t->TYPE = "State";
        // Trace ids form one string in which each id ends with '|', as in "Conf1.trace3|".
        t->TRACE_IDS = ids;
        EXPECT_TRUE(root->InsertObject(configuration, t));
        return t;
    }
    FakeComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    std::string folder;
};

TEST_F(ConfigurationFilesTest, StatementMapsAreAppendedToListsAndFiles) {
    const std::string src = base + "/Shop_QMX.tmp/src/";
    // Keys are kind, full path and line; values name the function. The path is cut down to what
    // follows the src folder, so "IF|<src>Motor.cpp|12" is written as "IF|Motor.cpp|12".
    // "/other/x.cpp" lies outside that folder and loses its line number along with its path.
    const std::map<std::string, std::string> uncovered = {{"IF|" + src + "Motor.cpp|12", "Motor::start"},
                                                          {"CALL|/other/x.cpp|3", "GlobalFunction"}};
    const std::map<std::string, std::string> covered = {{"IF|" + src + "Motor.cpp|9", "Motor::stop"},
                                                        {"LOOP|" + src + "a.cpp|1", "f"}};
    // Looked up with the key of a covered statement. A match adds its value as the last field
    // ("||2"); a covered statement without a match, such as Motor::stop, still gets the separator
    // with nothing behind it.
    const std::map<std::string, std::string> third = {{"LOOP|" + src + "a.cpp|1", "2"}};
    configuration->LoadStatementMaps(uncovered, covered, third);
    // Key order; an unknown location is empty.
    const std::string stms = "CALL|||GlobalFunction\nIF|Motor.cpp|12||Motor::start\n";
    const std::string stms2 = "IF|Motor.cpp|9||Motor::stop||\nLOOP|a.cpp|1||f||2\n";
    EXPECT_EQ(ReadAll(folder + "/stms.QMX"), stms);
    EXPECT_EQ(ReadAll(folder + "/stms2.QMX"), stms2);
    EXPECT_EQ(configuration->statementsNotCovered, 2);
    EXPECT_EQ(configuration->statementsCovered, 2);

    // A second load adds to the files instead of replacing them. The four lines read back are the
    // two uncovered ones twice; the covered list is not part of GetStatements.
    configuration->LoadStatementMaps(uncovered, covered, third);
    EXPECT_EQ(ReadAll(folder + "/stms.QMX"), stms + stms);
    EXPECT_EQ(ReadAll(folder + "/stms2.QMX"), stms2 + stms2);
    Strings lines;
    configuration->GetStatements(lines);
    EXPECT_EQ(lines.size(), 4u);

    // Empty maps leave both files there, the counts 0.
    configuration->ClearStatements(true);
    // The clear before this call deleted both files, so the ones found afterwards can only come
    // from loading the empty maps.
    configuration->LoadStatementMaps({}, {}, {});
    EXPECT_TRUE(fs::exists(folder + "/stms.QMX"));
    EXPECT_TRUE(fs::exists(folder + "/stms2.QMX"));
    EXPECT_EQ(configuration->statementsNotCovered, 0);
    EXPECT_EQ(configuration->statementsCovered, 0);
}

TEST_F(ConfigurationFilesTest, StatementFilesAreReadOnceAndTracesKeptWhenTheFileIsGone) {
    WriteFile("QMX_Comp0/QMX_Conf0/stms.QMX", "a||x\nb||y\n");
    Strings lines;
    configuration->GetStatements(lines);
    EXPECT_EQ(lines, (Strings{"a||x", "b||y"}));
    // The file changes behind the configuration's back; the next read still has to answer from
    // memory.
    WriteFile("QMX_Comp0/QMX_Conf0/stms.QMX", "c||z\n");
    lines.clear();
    configuration->GetStatements(lines);
    EXPECT_EQ(lines, (Strings{"a||x", "b||y"}));  // not read again
    // False forgets the lines in memory but leaves the file, so the following read picks up
    // "c||z". True, further down, deletes the file as well.
    configuration->ClearStatements(false);
    EXPECT_TRUE(fs::exists(folder + "/stms.QMX"));
    lines.clear();
    configuration->GetStatements(lines);
    EXPECT_EQ(lines, Strings{"c||z"});
    configuration->ClearStatements(true);
    EXPECT_FALSE(fs::exists(folder + "/stms.QMX"));

    fs::copy_file(QMX_TEST_DATA "/traces.xml", folder + "/traces.xml");
    configuration->LoadTraces();
    // Kept as a bare pointer to compare identity: after the file is gone, LoadTraces must leave
    // this very document in place, neither dropping it nor building a new one.
    QMXXmlClass* loaded = configuration->tracesDocument.get();
    ASSERT_NE(loaded, nullptr);
    fs::remove(folder + "/traces.xml");
    configuration->LoadTraces();
    EXPECT_EQ(configuration->tracesDocument.get(), loaded);

    EXPECT_EQ(configuration->GetAnimationWarningsPath(), folder + "/AnimationWarnings.txt");
}

TEST_F(ConfigurationFilesTest, TracesExportCopiesOnlyKnownTracesWithTheDtdBesideTheTarget) {
    fs::create_directories(install + "/config");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the export copies it.
    std::ofstream(install + "/config/traces.dtd") << "<!ELEMENT traces ANY>";
    fs::copy_file(QMX_TEST_DATA "/traces.xml", folder + "/traces.xml");
    configuration->LoadTraces();
    // One id is unknown to traces.xml and trace3 is named again by the second test case, so both
    // filtering and duplicate removal are exercised.
    AddTestCase("Conf1.trace3|unknown|Conf1.trace2|");
    AddTestCase("Conf1.trace3|");

    struct Case {
        // The DTD name replaces the extension of the file name only. For "/out.d/result" the dot
        // belongs to the folder, so ".dtd" is appended rather than the folder name being cut.
        std::string target, dtd;
    };
    // A target named like a DTD keeps its content: its DTD is the whole name followed by ".dtd".
    for (const Case& c : {Case{base + "/out/result.xml", base + "/out/result.dtd"},
                          Case{base + "/out.d/result", base + "/out.d/result.dtd"},
                          Case{base + "/out/x.dtd", base + "/out/x.dtd.dtd"}}) {
        SCOPED_TRACE(c.target);
        fs::create_directories(fs::path(c.target).parent_path());
        ASSERT_TRUE(QMXConfiguration::ExportTracesToXML(configuration, c.target));
        EXPECT_EQ(ReadAll(c.dtd), "<!ELEMENT traces ANY>");
        auto doc = QMXXmlClass::Load(c.target);
        ASSERT_NE(doc, nullptr);
        // The DOCTYPE carries the full path of the DTD, not just its file name.
        EXPECT_NE(ReadAll(c.target).find("<!DOCTYPE traces SYSTEM \"" + c.dtd + "\">"), std::string::npos);
        ASSERT_TRUE(doc->SelectPath("/traces"));
        Strings ids;
        for (bool more = doc->ToFirstChild(QMXXmlNodeType::ELEMENT); more;
             more = doc->ToNextSibling(QMXXmlNodeType::ELEMENT))
            ids.push_back(doc->GetValue("@id"));
        // Once each, in the order of first naming; the unknown id exports nothing.
        EXPECT_EQ(ids, (Strings{"Conf1.trace3", "Conf1.trace2"}));
    }

    // Without a traces document the export reads traces.xml; without that file the test cases'
    // traces cannot be exported: refused, nothing written (an empty file would look complete).
    configuration->tracesDocument.reset();
    const std::string target = base + "/again.xml";
    ASSERT_TRUE(QMXConfiguration::ExportTracesToXML(configuration, target));
    auto doc = QMXXmlClass::Load(target);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->SelectPath("/traces"));
    EXPECT_TRUE(doc->ToFirstChild(QMXXmlNodeType::ELEMENT));
    // Document and file both have to go. A document still in memory outlives its file, and the
    // export could then succeed from it.
    configuration->tracesDocument.reset();
    fs::remove(folder + "/traces.xml");
    // The last argument is optional, as the calls above show. On refusal it receives a text that
    // contains the path of the absent file.
    std::string failure;
    EXPECT_FALSE(QMXConfiguration::ExportTracesToXML(configuration, base + "/empty.xml", &failure));
    EXPECT_NE(failure.find(folder + "/traces.xml"), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(base + "/empty.xml"));
}

TEST_F(ConfigurationFilesTest, EverythingARunProducedIsRemoved) {
    const Strings generated = {"RhapQMXTCGenReport.xml", "RhapQMXTCGenReport.txt",
                               "RhapQMXTCGenReport.html", "unit_settings.xml", "exportDriver.cpp",
                               "stms.QMX", "stms2.QMX", "stubs/s.cpp"};
    // Each file gets the line "x", so stms.QMX doubles as a list with one statement for the read
    // below.
    for (const std::string& name : generated)
        WriteFile("QMX_Comp0/QMX_Conf0/" + name, "x\n");
    WriteFile("QMX_Comp0/QMX_Conf0/ConfDef.QMX", "kept");
    fs::copy_file(QMX_TEST_DATA "/traces.xml", folder + "/traces.xml");
    configuration->LoadTraces();
    AddTestCase("trace1|");
    Strings lines;
    configuration->GetStatements(lines);
    // Reading now puts the line in memory. Without this, the empty list at the end would prove
    // only that the file is gone, not that the remembered lines are dropped too.
    ASSERT_EQ(lines, Strings{"x"});

    EXPECT_TRUE(configuration->DeleteGeneratedFiles());
    for (const std::string& name : generated)
        EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(folder + "/stubs"));
    EXPECT_FALSE(fs::exists(folder + "/traces.xml"));
    // The configuration's own settings file is input, not a result of a run, and survives.
    EXPECT_TRUE(fs::exists(folder + "/ConfDef.QMX"));
    EXPECT_EQ(configuration->tracesDocument, nullptr);
    std::vector<QMXTestCase*> testCases;
    configuration->GetTestCases(testCases);
    EXPECT_TRUE(testCases.empty());
    lines.clear();
    configuration->GetStatements(lines);
    EXPECT_TRUE(lines.empty());
}

// Each case writes a ConfDef.QMX text, loads it and inspects the configuration. A file starts with
// QMX_CONFIGURATION; options stand between HEADER_BEGIN and HEADER_END, and goal pairs, interfaces
// and the description in their own sections after DATA_BEGIN.
TEST_F(ConfigurationFilesTest, LegacySettingsFile) {
    const std::string head = "QMX_CONFIGURATION\nHEADER_BEGIN\n";
    struct Case {
        const char* name;
        std::string text;
        std::function<void(QMXConfiguration&)> check;
    };
    // Fetched before the table because one case writes this very name into the file. Reading it
    // back must leave PKG_FOR_SD_EXPORT empty, whereas "Mine::Pkg" is stored as given.
    const std::string defaultPackage = configuration->GetDefaultSDExportPackage();
    const Case cases[] = {
        {"header at their columns",
         head + "TIMEOUT5:7\nINHERITEDOPSFALSE\nRECORDMULTIPLECOVERAGETRUE\nEXACTMODELTIMERSTRUE\n"
                "ADDDEPENDENCIESTOREQSTRUE\nTESTINSTANCESTRUE\nCODECOVERAGETRUE\nFLATVIEWTRUE\n"
                "SHOWSTATEMENTSTRUE\nMINIMIZEEXPORTFALSE\nHEADER_END\nEND\n",
         [](QMXConfiguration& c) {
             EXPECT_EQ(c.timeoutMinutes, 5u);
             EXPECT_EQ(c.timeoutSeconds, 7u);
             EXPECT_FALSE(c.SHOW_INHERITED_OPS);
             EXPECT_TRUE(c.RECORD_MULTIPLE_COVERAGE && c.EXACT_MODEL_TIMERS && c.ADD_DEPENDENCIES_TO_REQS &&
                         c.TEST_INSTANCES && c.CODE_COVERAGE && c.FLAT_VIEW && c.SHOW_STM);
             EXPECT_FALSE(c.MINIMIZE_EXPORT);
         }},
        {"a keyword one column off", head + "CODECOVERAGE TRUE\nTIMEOUT9\nHEADER_END\nEND\n",
         [](QMXConfiguration& c) {
             // Values follow the keyword directly. The blank in "CODECOVERAGE TRUE" shifts the
             // value by one column, so the option keeps its default.
             EXPECT_FALSE(c.CODE_COVERAGE);
             // Without a colon the number means minutes, and the seconds are 0.
             EXPECT_EQ(c.timeoutMinutes, 9u);
             EXPECT_EQ(c.timeoutSeconds, 0u);
         }},
        {"FALSE leaves, or sets", head + "DELSDSFALSE\nMECOVERAGEFALSE\nMINIMIZEEXPORTTRUE\nHEADER_END\nEND\n",
         [](QMXConfiguration& c) {
             // DELSDS is true after Init, and FALSE in the file does not change that; for
             // ME_COVERAGE the same word does switch the option off.
             EXPECT_TRUE(c.DELSDS);
             EXPECT_FALSE(c.ME_COVERAGE);
             EXPECT_TRUE(c.MINIMIZE_EXPORT);
         }},
        {"goal pairs", "QMX_CONFIGURATION\nDATA_BEGIN\nCOVGOAL_BEGIN\nState|C.s1\n*\nOperation|f\n*\n"
                       "Transition|t\n*\nOperationStateTransition|CLASS|::C\nANY\nEvent|Package|P\n1,2\n"
                       "COVGOAL_END\nDATA_END\nEND\n",
         [](QMXConfiguration& c) {
             // Lines are taken in pairs, a key and then its selection. Of the five pairs the
             // State, Operation and Transition ones are dropped; "ANY" is stored as "*", while
             // "1,2" is kept.
             EXPECT_EQ(*c.goalSelection, (std::map<std::string, std::string>{
                                             {"OperationStateTransition|CLASS|::C", "*"},
                                             {"Event|Package|P", "1,2"}}));
         }},
        {"interfaces and description",
         "QMX_CONFIGURATION\nDATA_BEGIN\nININTERFACE_BEGIN\nCLASS|::C\nALL\nININTERFACE_END\n"
         "OUTINTERFACE_BEGIN\nCLASS|::D\n1-2\nOUTINTERFACE_END\nDESCRIPTION_BEGIN\nline one\r\n" +
             std::string(400, 'w') + "\nline two\nDESCRIPTION_END\nDATA_END\nEND\n",
         [](QMXConfiguration& c) {
             // True asks for the ININTERFACE entries and false for the OUTINTERFACE ones. "ALL"
             // becomes "*", and a range such as "1-2" stays as written.
             EXPECT_EQ(c.GetInterfaceValue("CLASS|::C", true), "*");
             EXPECT_EQ(c.GetInterfaceValue("CLASS|::D", false), "1-2");
             // A line longer than a read piece is not broken.
             EXPECT_EQ(c.DESCRIPTION, "line one\n" + std::string(400, 'w') + "\nline two");
         }},
        {"default package", head + "PKGFORSDEXPORT" + defaultPackage + "\nHEADER_END\nEND\n",
         [](QMXConfiguration& c) { EXPECT_EQ(c.PKG_FOR_SD_EXPORT, ""); }},
        {"own package", head + "PKGFORSDEXPORTMine::Pkg\nHEADER_END\nEND\n",
         [](QMXConfiguration& c) { EXPECT_EQ(c.PKG_FOR_SD_EXPORT, "Mine::Pkg"); }},
        {"no END", head + "FLATVIEWTRUE\nHEADER_END\nDATA_BEGIN\nCOVGOAL_BEGIN\nEvent|Package|P\n",
         [](QMXConfiguration& c) {
             // A file that stops early still loads: options read up to that point count.
             EXPECT_TRUE(c.FLAT_VIEW);
             EXPECT_TRUE(c.goalSelection->empty());  // the pair was never complete
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One configuration serves all cases, so it is put back before each load. The fields set
        // by hand start at the opposite of what the first case loads, so that case cannot pass on
        // leftover values.
        configuration->Init();
        configuration->DESCRIPTION.clear();
        configuration->FLAT_VIEW = configuration->SHOW_STM = false;
        configuration->SHOW_INHERITED_OPS = true;
        std::ofstream(folder + "/ConfDef.QMX") << c.text;
        EXPECT_TRUE(configuration->Load());
        c.check(*configuration);
    }

    const std::string path = folder + "/ConfDef.QMX";
    std::ofstream(path) << "SOMETHING_ELSE\n";
    // Emptied here so that the log compared below holds just the messages of the two failing
    // loads: first a wrong first line, then no file.
    ClearMessageLog();
    EXPECT_FALSE(configuration->Load());
    fs::remove(path);
    EXPECT_FALSE(configuration->Load());
    EXPECT_EQ(Logged(), (Strings{"Error: File '" + path +
                                     "' is not a valid Rhapsody QMX Test Generation Configuration data file!",
                                 "Error: Could not load Rhapsody QMX Test Generation Configuration data file '" +
                                     path + "'!"}));
}

}  // namespace
