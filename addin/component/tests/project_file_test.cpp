// The project file, the backup of the data folder with its restore, and the crash report, on real
// temporary folders.
#include "project_fixture.h"

#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "ui_message_box.h"
#include "win_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every file below the folder with its content, by relative path.
std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> out;
    if (!fs::exists(folder))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = fs::relative(e.path(), folder).string();
        out[rel] = e.is_directory() ? "<dir>" : ReadAll(e.path().string());
    }
    return out;
}

// Records the paths each component was asked to repair.
class PathComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    void SetWrongPathsInSI(const std::string& oldFolder, const std::string& newFolder) override {
        repairs.push_back(oldFolder + " -> " + newFolder);
        QMXComponent::SetWrongPathsInSI(oldFolder, newFolder);
    }
    Strings repairs;
};

class ProjectFileTest : public ProjectTest {
protected:
    std::string File() const { return data + "/Shop.xml"; }
    std::string Bak() const { return data + ".BAK"; }

    // Two components of two configurations each, with test cases and settings that differ from
    // their defaults.
    void BuildProject() {
        root->newProject = false;
        root->NEXT_NEW_COMP_NUM = 7;
        root->MAX_TRACE_LENGTH = 500;
        root->MODEL_PATH = base + "/";
        root->WARN_NOT_ANIMATEDME = false;
        root->CREATE_SDS_WITH_RETVAL = false;
        root->CREATE_SDS_WITH_OBJECT_NAMES = false;
        root->SD_SKIP_INTRO = true;
        root->SKIP_LONG_TRACES = false;
        for (int c = 0; c < 2; ++c) {
            auto* component = new QMXComponent("Comp" + std::to_string(c), "P::A",
                                               "/QMX_Comp" + std::to_string(c) + "/.");
            component->DESCRIPTION = "component " + std::to_string(c);
            component->SetInterfaceValue("CLASS|::Motor", "1-2", true);
            ASSERT_TRUE(root->InsertObject(nullptr, component));
            for (int f = 0; f < 2; ++f) {
                auto* configuration = new QMXConfiguration(
                    "Conf" + std::to_string(f), component->REL_PATH + "/QMX_Conf" + std::to_string(f));
                configuration->timeoutMinutes = 3 + f;
                configuration->TEST_INSTANCES = f == 1;
                (*configuration->goalSelection)["State|x"] = "*";
                ASSERT_TRUE(root->InsertObject(component, configuration));
                for (int t = 0; t < 2; ++t) {
                    auto* testCase = new QMXTestCase();
                    testCase->NAME = "tc" + std::to_string(c) + std::to_string(f) + std::to_string(t);
                    testCase->TYPE = "State";
                    testCase->KEY = "State|k" + std::to_string(t);
                    testCase->STATUS = t ? "solved" : "notsolved";
                    testCase->TRACE_IDS = "trace" + std::to_string(t) + "|";
                    ASSERT_TRUE(root->InsertObject(configuration, testCase));
                }
            }
        }
    }

    Strings TreeText(QMXMain& main) {
        Strings out;
        main.VisitTree([&out](QMXAbstractCC* object, int depth) {
            out.push_back(std::string(depth, '-') + object->NAME + "/" + object->REL_PATH);
        });
        return out;
    }

    // A fresh project root registered in place of the fixture's.
    QMXMain& Fresh() {
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        return *root;
    }

    bool Has(const Strings& texts, const std::string& part) {
        for (const auto& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ProjectFileTest, ASavedProjectLoadsBackTheSame) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    EXPECT_FALSE(fs::exists(File() + ".tmp"));
    const std::string written = ReadAll(File());
    EXPECT_EQ(written.find("<!DOCTYPE"), std::string::npos);
    const Strings tree = TreeText(*root);

    QMXMain& loaded = Fresh();
    ASSERT_TRUE(loaded.InitQMXData());
    EXPECT_FALSE(loaded.newProject);
    EXPECT_EQ(TreeText(loaded), tree);
    EXPECT_EQ(loaded.NEXT_NEW_COMP_NUM, 7);
    EXPECT_EQ(loaded.MAX_TRACE_LENGTH, 500u);
    EXPECT_EQ(loaded.MODEL_PATH, base + "/");
    EXPECT_FALSE(loaded.WARN_NOT_ANIMATEDME);
    EXPECT_TRUE(loaded.CREATE_SDS_WITH_RETVAL);  // always 1
    EXPECT_FALSE(loaded.CREATE_SDS_WITH_OBJECT_NAMES);
    EXPECT_TRUE(loaded.SD_SKIP_INTRO);
    EXPECT_FALSE(loaded.SKIP_LONG_TRACES);
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
    EXPECT_TRUE(fs::exists(Bak() + "/Shop.xml"));

    // Every object's settings came back: writing the loaded project gives the same bytes.
    std::vector<QMXAbstractComponent*> components;
    loaded.GetComponents(components);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[1]->DESCRIPTION, "component 1");
    ASSERT_TRUE(loaded.SaveXML());
    EXPECT_EQ(ReadAll(File()), written);
}

TEST_F(ProjectFileTest, ARunsResultsReplaceThePreviousOnesOnlyWhenItCompletes) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    auto first = [this] {
        std::vector<QMXAbstractComponent*> components;
        root->GetComponents(components);
        return root->GetFirstConfiguration(components.at(0));
    };
    const std::string folder = data + "/QMX_Comp0/QMX_Conf0";
    const std::map<std::string, std::string> previous = {
        {"traces.xml", "<traces><trace id=\"t1\"/></traces>\n"},
        {"RhapQMXTCGenReport.xml", "<report/>\n"},
        {"stms.QMX", "IF|a.cpp|1||f\n"}};
    for (const auto& [name, text] : previous)
        WriteFile("QMX_Comp0/QMX_Conf0/" + name, text);
    const Strings tree = TreeText(*root);
    const std::string projectFile = ReadAll(File());
    // What the folder holds of the results, and the aside folder.
    auto results = [&folder] {
        std::map<std::string, std::string> out = Tree(folder);
        out.erase("results.previous");
        return out;
    };
    const std::map<std::string, std::string> before = results();

    // A run that fails: its partial files and test cases go, the previous ones come back.
    QMXConfiguration* configuration = first();
    ASSERT_TRUE(configuration->SetRunResultsAside());
    std::vector<QMXTestCase*> testCases;
    root->GetTestCases(configuration, testCases);
    EXPECT_TRUE(testCases.empty());
    EXPECT_FALSE(fs::exists(folder + "/traces.xml"));
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces");
    WriteFile("QMX_Comp0/QMX_Conf0/stms2.QMX", "a run's half\n");
    auto* goal = new QMXTestCase();
    goal->NAME = "goal of the failed run";
    ASSERT_TRUE(root->InsertObject(configuration, goal));
    configuration->RestoreRunResults();
    EXPECT_EQ(results(), before);
    EXPECT_FALSE(fs::exists(folder + "/results.previous"));
    EXPECT_EQ(TreeText(*root), tree);
    ASSERT_NE(configuration->tracesDocument, nullptr);

    // A run that ends with the process: the project file still names the previous test cases, and
    // the next load puts the previous files back beside it.
    ASSERT_TRUE(first()->SetRunResultsAside());
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces");
    QMXMain& loaded = Fresh();
    ASSERT_TRUE(loaded.InitQMXData());
    EXPECT_EQ(ReadAll(File()), projectFile);
    EXPECT_EQ(results(), before);
    EXPECT_EQ(TreeText(loaded), tree);

    // A run that completes: its files stay, the previous ones go.
    ASSERT_TRUE(first()->SetRunResultsAside());
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>\n");
    first()->KeepRunResults();
    EXPECT_EQ(ReadAll(folder + "/traces.xml"), "<traces/>\n");
    EXPECT_FALSE(fs::exists(folder + "/RhapQMXTCGenReport.xml"));
    EXPECT_FALSE(fs::exists(folder + "/results.previous"));
}

// A result that cannot be put back stays aside; a later put-back (the next load or run) must not
// take the files that did come back for a failed run's.
TEST_F(ProjectFileTest, ResultsPutBackInPartsKeepWhatCameBack) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    QMXConfiguration* configuration = root->GetFirstConfiguration(components.at(0));
    const std::string folder = data + "/QMX_Comp0/QMX_Conf0";
    WriteFile("QMX_Comp0/QMX_Conf0/RhapQMXTCGenReport.xml", "<report/>\n");
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>\n");
    WriteFile("QMX_Comp0/QMX_Conf0/stms.QMX", "IF|a.cpp|1||f\n");
    ASSERT_TRUE(configuration->SetRunResultsAside());
    // The failed run left a report that cannot be replaced (a non-empty folder in its place) and
    // a traces file of its own.
    WriteFile("QMX_Comp0/QMX_Conf0/RhapQMXTCGenReport.xml/held", "x");
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces");
    configuration->RestoreRunResults();
    EXPECT_EQ(ReadAll(folder + "/traces.xml"), "<traces/>\n");
    EXPECT_EQ(ReadAll(folder + "/stms.QMX"), "IF|a.cpp|1||f\n");
    EXPECT_TRUE(fs::exists(folder + "/results.previous/RhapQMXTCGenReport.xml"));

    fs::remove_all(folder + "/RhapQMXTCGenReport.xml");
    configuration->RecoverRunResults();
    EXPECT_EQ(ReadAll(folder + "/RhapQMXTCGenReport.xml"), "<report/>\n");
    EXPECT_EQ(ReadAll(folder + "/traces.xml"), "<traces/>\n");
    EXPECT_EQ(ReadAll(folder + "/stms.QMX"), "IF|a.cpp|1||f\n");
    EXPECT_FALSE(fs::exists(folder + "/results.previous"));
}

TEST_F(ProjectFileTest, UnreadableValuesAndADamagedFileAreReportedWithTheFile) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    std::string text = ReadAll(File());
    auto replaceAll = [&text](const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replaceAll("3:0", "abc");
    replaceAll("4:0", "0:0");
    const std::size_t mode = text.find("<SEARCH_MODE>");
    ASSERT_NE(mode, std::string::npos);
    const std::size_t zero = text.find('0', mode + 13);
    text[zero] = '7';
    std::ofstream(File(), std::ios::binary) << text;

    QMXMain& loaded = Fresh();
    ASSERT_TRUE(loaded.InitQMXData());
    const Strings logged = Logged();
    EXPECT_TRUE(Has(logged, File() + ": configuration 'Conf0': TIMEOUT 'abc' cannot be read (minutes:seconds"))
        << ::testing::PrintToString(logged);
    EXPECT_TRUE(Has(logged, "TIMEOUT '0:0' is no time limit; a time limit of one minute is used"))
        << ::testing::PrintToString(logged);
    // A number the run does not know is kept as it stands, and the run refuses it.
    std::vector<QMXAbstractComponent*> components;
    loaded.GetComponents(components);
    EXPECT_NE(loaded.GetFirstConfiguration(components.at(0))->InvalidRunSetting().find("SEARCH_MODE 7"),
              std::string::npos);

    // A file cut short is refused, naming the file; it stays as it is.
    text.resize(text.size() / 2);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    QMXMain& damaged = Fresh();
    EXPECT_FALSE(damaged.InitQMXData());
    EXPECT_TRUE(Has(Logged(), "The project file '" + File() + "'")) << ::testing::PrintToString(Logged());
    EXPECT_TRUE(Has(Logged(), "cut short"));
    EXPECT_EQ(ReadAll(File()), text);
}

// Each stored setting reads as a whole number in its field's range or not at all: one that does not
// read keeps the start value its message names (shown to the user, not only logged), the run
// refuses a number it has no meaning for, and the saved file and its backup keep the text that does
// not read, through any number of openings and saves.
TEST_F(ProjectFileTest, SettingsReadWholeOrKeepTheValueTheirMessageNames) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    const std::string saved = ReadAll(File());
    // The first element of the field (the first configuration's, or the project's own).
    const auto withField = [](std::string text, const std::string& field, const std::string& value) {
        const std::size_t open = text.find("<" + field + ">");
        const std::size_t close = text.find("</" + field + ">", open);
        EXPECT_NE(open, std::string::npos) << field;
        const std::size_t start = open + field.size() + 2;
        return text.replace(start, close - start, value);
    };
    const auto fieldText = [](const std::string& text, const std::string& field) {
        const std::size_t open = text.find("<" + field + ">");
        if (open == std::string::npos)
            return std::string("(none)");
        const std::size_t start = open + field.size() + 2;
        const std::string value = text.substr(start, text.find("</" + field + ">", open) - start);
        const std::size_t first = value.find_first_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
    };
    struct Case {
        const char* field;
        const char* text;
        std::int64_t value;   // the value the field holds after the load
        const char* shown;    // part of the message the user sees, "" for none
        const char* refusal;  // part of the run's refusal, "" when it runs
        const char* written;  // the text the saved file holds
    };
    const Case cases[] = {
        {"BEAM_SIZE", "5OO", 500, "BEAM_SIZE '5OO' cannot be read (a whole number from 0 to 2147483647); the start value 500 is used", "", "5OO"},
        {"BEAM_SIZE", "abc", 500, "BEAM_SIZE 'abc' cannot be read", "", "abc"},
        {"BEAM_SIZE", "5e3", 500, "BEAM_SIZE '5e3' cannot be read", "", "5e3"},
        {"BEAM_SIZE", "99999999999", 500, "BEAM_SIZE '99999999999' cannot be read", "", "99999999999"},
        {"BEAM_SIZE", "-5", 500, "BEAM_SIZE '-5' cannot be read", "", "-5"},
        {"BEAM_SIZE", " 250 ", 250, "", "", "250"},
        {"TIMESTEPS", "99999999999", 100, "TIMESTEPS '99999999999' cannot be read", "", "99999999999"},
        // 0 is what an old file without the field saves, and what the dialog's fields allow.
        {"TIMESTEPS", "0", 0, "", "", "0"},
        {"BEAM_SIZE", "0", 0, "", "", "0"},
        {"SEARCH_MODE", "99999999999", 0, "SEARCH_MODE '99999999999' cannot be read", "", "99999999999"},
        {"SEARCH_MODE", "beam", 0, "SEARCH_MODE 'beam' cannot be read (a whole number from -2147483648 to 2147483647); the start value 0 is used", "", "beam"},
        {"SEARCH_MODE", "7", 7, "", "SEARCH_MODE 7 of the configuration 'Conf0' is no search strategy", "7"},
        {"ENV_MODE", "7x", 1, "ENV_MODE '7x' cannot be read", "", "7x"},
        {"ENV_MODE", "7", 7, "", "ENV_MODE 7 of the configuration 'Conf0' is no handling of time-outs", "7"},
        {"TIMEOUT", "-1:0", 60, "TIMEOUT '-1:0' cannot be read (minutes:seconds, whole numbers from 0 to 4294967295); the time limit 1:0 is used", "", "-1:0"},
        {"TIMEOUT", "2:x", 60, "TIMEOUT '2:x' cannot be read", "", "2:x"},
        {"TIMEOUT", "0:0", 0, "TIMEOUT '0:0' is no time limit; a time limit of one minute is used", "", "0:0"},
        {"TIMEOUT", "71582789", 71582789LL * 60, "", "", "71582789:0"},
        {"MAX_TRACE_LENGTH", "99999999999", 1000, "MAX_TRACE_LENGTH '99999999999' cannot be read (a whole number from 0 to 4294967295); the start value 1000 is used", "", "99999999999"},
        {"NEXT_NEW_COMP_NUM", "7x", 0, "NEXT_NEW_COMP_NUM '7x' cannot be read", "", "7x"},
    };
    Strings shown;
    SetMessageNotificationCallback([&shown](std::string, std::string text) { shown.push_back(text); });
    for (const Case& c : cases) {
        const std::string loadedText = withField(saved, c.field, c.text);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << loadedText;
        fs::remove_all(Bak());
        // The first opening makes the backup; each opening saves (as a run's start does) and the
        // second and third also back up (as the save of the model does).
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(std::string(c.field) + " '" + c.text + "', opening " + std::to_string(opening));
            shown.clear();
            QMXMain& loaded = Fresh();
            ASSERT_TRUE(loaded.InitQMXData());
            std::vector<QMXAbstractComponent*> components;
            loaded.GetComponents(components);
            QMXConfiguration* configuration = loaded.GetFirstConfiguration(components.at(0));
            const std::string field = c.field;
            const std::int64_t value =
                field == "BEAM_SIZE"           ? configuration->BEAM_SIZE
                : field == "TIMESTEPS"         ? configuration->TIMESTEPS
                : field == "SEARCH_MODE"       ? configuration->SEARCH_MODE
                : field == "ENV_MODE"          ? configuration->ENV_MODE
                : field == "MAX_TRACE_LENGTH"  ? loaded.MAX_TRACE_LENGTH
                : field == "NEXT_NEW_COMP_NUM" ? loaded.NEXT_NEW_COMP_NUM
                                               : std::int64_t{configuration->GetTimeoutMinutes(true)} * 60 +
                                                     configuration->GetTimeoutSeconds();
            EXPECT_EQ(value, c.value);
            const bool unread = std::string(c.shown).find("cannot be read") != std::string::npos;
            if (*c.shown != '\0') {
                EXPECT_TRUE(Has(shown, c.shown)) << ::testing::PrintToString(shown);
            } else {
                EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
            }
            if (*c.refusal != '\0')
                EXPECT_NE(configuration->InvalidRunSetting().find(c.refusal), std::string::npos)
                    << configuration->InvalidRunSetting();
            else
                EXPECT_EQ(configuration->InvalidRunSetting(), "");
            EXPECT_EQ(Has(shown, "the values that cannot be read stay in the file as they are written"), unread);
            EXPECT_FALSE(Has(shown, Bak())) << ::testing::PrintToString(shown);  // no backup is claimed
            // The backup the first opening made is the file as it was loaded.
            EXPECT_EQ(fieldText(ReadAll(Bak() + "/Shop.xml"), c.field),
                      opening <= 2 ? fieldText(loadedText, c.field) : c.written);
            // Saved with the user's text while it does not read, else with the value used.
            ASSERT_TRUE(loaded.SaveXML());
            EXPECT_EQ(fieldText(ReadAll(File()), c.field), c.written);
            if (opening > 1) {
                ASSERT_TRUE(loaded.Backup());
                EXPECT_EQ(ReadAll(Bak() + "/Shop.xml"), ReadAll(File()));
            }
        }
    }
    // A beam of no state reads, and the beam search refuses it.
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        << withField(withField(saved, "SEARCH_MODE", "1"), "BEAM_SIZE", "0");
    QMXMain& beam = Fresh();
    ASSERT_TRUE(beam.InitQMXData());
    std::vector<QMXAbstractComponent*> components;
    beam.GetComponents(components);
    EXPECT_NE(beam.GetFirstConfiguration(components.at(0))->InvalidRunSetting().find("BEAM_SIZE 0 of the configuration 'Conf0' is no beam width"),
              std::string::npos);
    SetMessageNotificationCallback(nullptr);
}

// The road's project file with BEAM_SIZE "5OO" and TIMEOUT "-1:0", opened where a backup of an
// earlier opening exists: the load keeps that backup and claims nothing of it, and every opening
// and save keeps both texts until a value that reads is set.
TEST_F(ProjectFileTest, UnreadTextsOutliveAnEarlierBackupAndEverySaveUntilAValueIsSet) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    ASSERT_TRUE(root->Backup());
    const std::string earlier = ReadAll(Bak() + "/Shop.xml");
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        << ReadAll(QMX_TEST_DATA "/project-beam-5OO-timeout-minus1.DoorRoad.xml");
    Strings shown;
    SetMessageNotificationCallback([&shown](std::string, std::string text) { shown.push_back(text); });
    auto open = [&]() {
        shown.clear();
        QMXMain& loaded = Fresh();
        EXPECT_TRUE(loaded.InitQMXData());
        std::vector<QMXAbstractComponent*> components;
        loaded.GetComponents(components);
        return components.empty() ? nullptr : loaded.GetFirstConfiguration(components[0]);
    };
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        QMXConfiguration* configuration = open();
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->BEAM_SIZE, 500);
        EXPECT_EQ(configuration->GetTimeoutMinutes(true), 1u);
        EXPECT_TRUE(Has(shown, "BEAM_SIZE '5OO' cannot be read")) << ::testing::PrintToString(shown);
        EXPECT_TRUE(Has(shown, "TIMEOUT '-1:0' cannot be read")) << ::testing::PrintToString(shown);
        EXPECT_FALSE(Has(shown, Bak())) << ::testing::PrintToString(shown);
        EXPECT_EQ(ReadAll(Bak() + "/Shop.xml"), earlier);  // the load does not replace it
        // The saves of a run's start and end, of a new configuration, of a synchronisation.
        ASSERT_TRUE(root->SaveXML());
        ASSERT_TRUE(root->SaveXML());
        const std::string saved = ReadAll(File());
        EXPECT_NE(saved.find("\t\t\t\t5OO\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\t\t\t\t-1:0\n"), std::string::npos) << saved;
    }
    // The save of the model backs up what the file holds.
    ASSERT_TRUE(root->Backup());
    EXPECT_EQ(ReadAll(Bak() + "/Shop.xml"), ReadAll(File()));

    // A beam width that reads replaces its text; the time-out's stays.
    QMXConfiguration* configuration = open();
    ASSERT_NE(configuration, nullptr);
    configuration->BEAM_SIZE = 600;
    ASSERT_TRUE(root->SaveXML());
    configuration = open();
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->BEAM_SIZE, 600);
    EXPECT_FALSE(Has(shown, "BEAM_SIZE")) << ::testing::PrintToString(shown);
    EXPECT_TRUE(Has(shown, "TIMEOUT '-1:0' cannot be read")) << ::testing::PrintToString(shown);
    const std::string saved = ReadAll(File());
    EXPECT_EQ(saved.find("5OO"), std::string::npos);
    EXPECT_NE(saved.find("\t\t\t\t-1:0\n"), std::string::npos);
    SetMessageNotificationCallback(nullptr);
}

// A "/*" that the add-in of old wrote into a text reads as a comment that takes the rest of the
// file: the file is refused with the line, kept as it is, and the message points at a backup only
// when one holds the project file.
TEST_F(ProjectFileTest, ACommentThatNeverClosesRefusesTheFile) {
    const std::string road = ReadAll(QMX_TEST_DATA "/project-description-slash-star.DoorRoad.xml");
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    std::string timeout = ReadAll(File());
    const std::size_t at = timeout.find("3:0");
    ASSERT_NE(at, std::string::npos);
    timeout.replace(at, 3, "3:7 /* note");
    const std::size_t timeoutLine = std::count(timeout.begin(), timeout.begin() + at, '\n') + 1;
    struct Case {
        const char* name;
        const std::string& text;
        std::size_t line;
    };
    for (const Case& c : {Case{"description", road, 41}, Case{"time-out", timeout, timeoutLine}}) {
        // No backup folder, an empty one, one that holds the project file.
        for (const int backup : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", backup " + std::to_string(backup));
            fs::remove_all(Bak());
            if (backup > 0)
                fs::create_directories(Bak());
            if (backup > 1)
                std::ofstream(Bak() + "/Shop.xml") << "<QMX>\n</QMX>\n";
            std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.text;
            QMXMain& loaded = Fresh();
            ClearMessageLog();
            EXPECT_FALSE(loaded.InitQMXData());
            const std::string advice[] = {
                "there is no backup to restore it from ('" + Bak() + "' does not exist): repair it.",
                "there is no backup to restore it from ('" + Bak() + "' holds no project file): repair it.",
                "restore it from the backup '" + Bak() + "' or repair it."};
            const std::string expected = "Error: The project file '" + File() + "' (" +
                                         std::to_string(std::count(c.text.begin(), c.text.end(), '\n')) +
                                         " lines) is not loaded: the comment (\"/*\") that begins on line " +
                                         std::to_string(c.line) + " never closes. It is left as it is; " +
                                         advice[backup];
            EXPECT_TRUE(Has(Logged(), expected)) << ::testing::PrintToString(Logged());
            EXPECT_FALSE(loaded.SaveXML());
            EXPECT_EQ(ReadAll(File()), c.text);
            EXPECT_EQ(fs::exists(Bak()), backup > 0);
        }
    }
}

// Hand edits after which the elements do not nest: the file is refused with the line, and neither
// it nor its backup is written.
TEST_F(ProjectFileTest, ANestingThatIsNotTheWritersRefusesTheFile) {
    const std::string openComment = ReadAll(QMX_TEST_DATA "/project-open-xml-comment-before-beam-size.DoorRoad.xml");
    const std::string across = ReadAll(QMX_TEST_DATA "/project-comment-across-two-values.DoorRoad.xml");
    auto replaced = [&openComment](const std::string& line) {
        std::string text = openComment;
        const std::string was = "<!-- BEAM_SIZE was 5000";
        const std::size_t at = text.find(was);
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, was.size(), line);
    };
    const std::string beamSize =
        "the end tag \"</BEAM_SIZE>\" on line 117 does not match the open element <QMX_CONFIGURATION> of line 65";
    struct Case {
        const char* name;
        std::string text;
        std::string damage;
    };
    const Case cases[] = {
        {"an XML comment", openComment, beamSize},
        {"an instruction", replaced("<? note"), beamSize},
        {"a bare \"<\"", replaced("width < 3"), beamSize},
        {"a comment across two values", across,
         "the comment (\"/*\") that begins on line 112 takes in the end tag \"</SEARCH_MODE>\""},
    };
    const std::string backup = "<QMX>\n\t<MAX_TRACE_LENGTH>\n\t\t7\n\t</MAX_TRACE_LENGTH>\n</QMX>\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Bak());
        fs::create_directories(Bak());
        std::ofstream(Bak() + "/Shop.xml", std::ios::binary) << backup;
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.text;
        QMXMain& loaded = Fresh();
        ClearMessageLog();
        EXPECT_FALSE(loaded.InitQMXData());
        const std::string expected = "Error: The project file '" + File() + "' (" +
                                     std::to_string(std::count(c.text.begin(), c.text.end(), '\n')) +
                                     " lines) is not loaded: " + c.damage + ". It is left as it is; restore it from the backup '" +
                                     Bak() + "' or repair it.";
        EXPECT_TRUE(Has(Logged(), expected)) << ::testing::PrintToString(Logged());
        EXPECT_FALSE(loaded.SaveXML());
        EXPECT_EQ(ReadAll(File()), c.text);
        EXPECT_EQ(Tree(Bak()), (std::map<std::string, std::string>{{"Shop.xml", backup}}));
        EXPECT_FALSE(fs::exists(File() + ".tmp"));
    }
}

TEST_F(ProjectFileTest, AbsentSettingsAndObjectsInAnyOrder) {
    // The component's own values stand before, between and after its configurations; other
    // elements between them are ignored.
    WriteFile("Shop.xml",
              "<QMX>\n<VERSION>1.0</VERSION>\n<MODEL_PATH></MODEL_PATH>\n"
              "<QMX_COMPONENT>\n<NAME>A</NAME>\n"
              "<QMX_CONFIGURATION><NAME>c0</NAME><REL_PATH>/QMX_Comp0/./QMX_Conf0</REL_PATH>"
              "<QMX_TESTCASE><NAME>t0</NAME></QMX_TESTCASE><OTHER/>"
              "<QMX_TESTCASE><NAME>t1</NAME></QMX_TESTCASE></QMX_CONFIGURATION>\n"
              "<RHAP_CONF_NAME>P::A</RHAP_CONF_NAME>\n<JUNK>x</JUNK>\n"
              "<QMX_CONFIGURATION><NAME>c1</NAME></QMX_CONFIGURATION>\n"
              "<REL_PATH>/QMX_Comp0/.</REL_PATH>\n</QMX_COMPONENT>\n</QMX>\n");
    root->CREATE_SDS_WITH_OBJECT_NAMES = true;
    root->SKIP_LONG_TRACES = true;
    ASSERT_TRUE(root->InitQMXData());
    EXPECT_TRUE(root->CREATE_SDS_WITH_OBJECT_NAMES);  // kept
    EXPECT_FALSE(root->SKIP_LONG_TRACES);
    EXPECT_EQ(root->MAX_TRACE_LENGTH, 0u);
    EXPECT_EQ(root->NEXT_NEW_COMP_NUM, 0);
    EXPECT_EQ(TreeText(*root), (Strings{"A//QMX_Comp0/.", "-c0//QMX_Comp0/./QMX_Conf0", "--t0/",
                                        "--t1/", "-c1/"}));
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    EXPECT_EQ(components[0]->RHAP_CONF_NAME, "P::A");
}

// Every well-formed ending of the root is a whole project file; a file cut short is refused.
TEST_F(ProjectFileTest, EveryWellFormedEndingLoads) {
    struct Case {
        const char* text;
        bool loads;
    };
    const Case cases[] = {
        {"<QMX/>", true},
        {"<?xml version=\"1.0\"?>\n<!-- saved -->\n<QMX  />\n", true},
        {"<QMX><VERSION>1.0</VERSION></QMX>\n<!-- a trailing comment -->\n", true},
        {"<QMX><VERSION>1.0</VERSION></QMX >\n<?pi x?>\n<!-- one --><!-- two -->", true},
        {"<QMX><VERSION>1.0</VERSION>", false},
        {"<QMX><VERSION>1.0</VERSION><QMX_COMPONENT/>", false},
        {"<QMX><VERSION>1.0</VERSION></QMX><!-- cut", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(File(), std::ios::binary) << c.text;
        Fresh();
        EXPECT_EQ(root->InitQMXData(), c.loads);
    }
}

TEST_F(ProjectFileTest, PathsAreRepairedWhenTheProjectFolderMoved) {
    struct Case {
        std::string stored;
        bool repaired;
    };
    std::string upper = base + "/";
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Case& c : {Case{"", false}, Case{base + "/", false}, Case{upper, false},
                          Case{"/elsewhere/", true}}) {
        SCOPED_TRACE(c.stored);
        WriteFile("Shop.xml", "<QMX>\n<MODEL_PATH>" + c.stored +
                                  "</MODEL_PATH>\n<QMX_COMPONENT><NAME>A</NAME></QMX_COMPONENT>\n</QMX>\n");
        Fresh();
        ASSERT_TRUE(root->InitQMXData());
        std::vector<QMXAbstractComponent*> components;
        root->GetComponents(components);
        EXPECT_EQ(components[0]->WRONG_PATHS_IN_SI, c.repaired);
        EXPECT_EQ(root->MODEL_PATH, base + "/");
    }
    // The repair after a save into another folder does not compare.
    auto* component = new PathComponent("B", "P::A", "/QMX_Comp1/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    root->MODEL_PATH = upper;
    root->CheckComponentPaths();
    EXPECT_EQ(component->repairs, Strings{upper + " -> " + base + "/"});
    EXPECT_EQ(root->MODEL_PATH, base + "/");
}

TEST_F(ProjectFileTest, NewProjectWritesNothingUntilTheToolIsOpened) {
    fs::remove_all(data);
    EXPECT_TRUE(root->InitQMXData());  // no file: a new project
    EXPECT_TRUE(root->newProject);
    EXPECT_TRUE(root->SaveXML());
    EXPECT_FALSE(fs::exists(data));

    EXPECT_TRUE(root->InitProject());
    EXPECT_FALSE(root->newProject);
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_TRUE(fs::exists(Bak() + "/Shop.xml"));
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
    EXPECT_TRUE(root->InitProject());  // at once for a project with data

    // A data folder that cannot be created.
    Fresh();
    fs::remove_all(data);
    qmxwin::set_file_fault(data, EACCES);
    EXPECT_FALSE(root->InitProject());
    EXPECT_TRUE(root->newProject);
    root->newProject = false;
    EXPECT_FALSE(root->SaveXML());
    const Strings logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "Error: Could not create directory '" + data + "'.\nCannot use QMX tool!");
    EXPECT_EQ(logged[1], "Error: Could not create directory '" + data + "'\nCannot save Rhapsody QMX data!");
}

TEST_F(ProjectFileTest, MaxTraceLengthOnlyWhenLongTracesAreSkippedOrForced) {
    root->MAX_TRACE_LENGTH = 500;
    root->SKIP_LONG_TRACES = false;
    EXPECT_EQ(root->GetMaxTraceLength(false), 0u);
    EXPECT_EQ(root->GetMaxTraceLength(true), 500u);
    root->SKIP_LONG_TRACES = true;
    EXPECT_EQ(root->GetMaxTraceLength(false), 500u);
}

// Nothing of the user's work is lost: a file that cannot be read whole is never replaced, a failed
// write keeps the old file, a failed backup keeps the old backup.
TEST_F(ProjectFileTest, NothingIsLost) {
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    const std::string good = ReadAll(File());

    struct Bad {
        const char* name;
        std::string content;
    };
    std::string noise;
    for (int i = 0; i < 2000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    for (const Bad& bad : {Bad{"truncated", good.substr(0, good.size() / 2)}, Bad{"noise", noise},
                           Bad{"no QMX root", "<PROJECT><VERSION>1</VERSION></PROJECT>\n"}}) {
        SCOPED_TRACE(bad.name);
        std::ofstream(File(), std::ios::binary) << bad.content;
        Fresh();
        ClearMessageLog();
        EXPECT_FALSE(root->InitQMXData());
        EXPECT_TRUE(Has(Logged(), "Error: Loading QMX Data failed, cannot use Rhapsody QMX!"));
        EXPECT_FALSE(root->SaveXML());
        EXPECT_EQ(ReadAll(File()), bad.content);
        EXPECT_FALSE(fs::exists(File() + ".tmp"));
    }

    // A write fault: false, the old file intact, the flag as it was.
    std::ofstream(File(), std::ios::binary) << good;
    Fresh();
    ASSERT_TRUE(root->InitQMXData());
    ASSERT_FALSE(GetQMXApp()->IsDataModified());
    root->MAX_TRACE_LENGTH = 1;
    qmxwin::set_write_fault(File() + ".tmp", ENOSPC);
    EXPECT_FALSE(root->SaveXML());
    EXPECT_EQ(ReadAll(File()), good);
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
    qmxwin::clear_file_faults();

    // A copy fault during the backup: false, 25654, the old backup intact, the flag still set.
    const auto backup = Tree(Bak());
    ASSERT_TRUE(root->SaveXML());
    WriteFile("QMX_Comp0/late.txt", "new");
    qmxwin::set_file_fault(data + "/QMX_Comp0/late.txt", EIO);
    ClearMessageLog();
    EXPECT_FALSE(root->Backup());
    EXPECT_TRUE(Has(Logged(), "Error: Could not write backup of Rhapsody QMX data!"));
    EXPECT_EQ(Tree(Bak()), backup);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    EXPECT_FALSE(fs::exists(Bak() + ".new"));
    qmxwin::clear_file_faults();
    EXPECT_TRUE(root->Backup());
    EXPECT_EQ(Tree(Bak()), Tree(data));
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
}

// A working folder given with a closing separator: the backup is still the data folder's sibling.
TEST_F(ProjectFileTest, AWorkingFolderEndingInASeparator) {
    GetQMXApp()->SetWorkingDir(data + "/");
    EXPECT_EQ(GetQMXApp()->GetWorkingDir(), data);
    BuildProject();
    ASSERT_TRUE(root->SaveXML());
    EXPECT_TRUE(fs::exists(File()));
    ASSERT_TRUE(root->Backup());
    EXPECT_TRUE(fs::exists(Bak() + "/Shop.xml"));
    EXPECT_FALSE(fs::exists(data + "/.BAK"));
}

TEST_F(ProjectFileTest, ABackupLeftSetAsideIsTheBackupAgain) {
    WriteFile("Shop.xml", "<QMX>\n</QMX>\n");
    ASSERT_TRUE(root->Backup());
    const auto good = Tree(Bak());
    // A backup stopped after it set the old one aside, before the new one took its place.
    fs::rename(Bak(), Bak() + ".old");

    // The next backup fails: the last good one is still there.
    WriteFile("late.txt", "new");
    qmxwin::set_file_fault(data + "/late.txt", EIO);
    EXPECT_FALSE(root->Backup());
    qmxwin::clear_file_faults();
    EXPECT_EQ(Tree(Bak()), good);

    // A restore finds it too.
    fs::rename(Bak(), Bak() + ".old");
    EXPECT_TRUE(root->Restore());
    EXPECT_EQ(Tree(data), good);
    EXPECT_FALSE(fs::exists(Bak() + ".old"));
}

class RestoreTest : public ProjectFileTest {
protected:
    void SetUp() override {
        ProjectFileTest::SetUp();
        WriteFile("Shop.xml", "<QMX>\n</QMX>\n");
        WriteFile("QMX_Comp0/Tovari.txt", "old");
        ASSERT_TRUE(root->Backup());
        backup = Tree(Bak());
        // Changes after the backup.
        WriteFile("QMX_Comp0/Tovari.txt", "changed");
        WriteFile("QMX_Comp1/new.txt", "created later");
        live = Tree(data);
        GetQMXApp()->SetDataModified(true);
        qmxui::set_responder(&user);
    }
    void TearDown() override {
        qmxui::set_responder(nullptr);
        ProjectFileTest::TearDown();
    }
    std::map<std::string, std::string> backup, live;
    qmxui::ScriptedResponder user;
};

TEST_F(RestoreTest, TheDataFolderBecomesTheBackup) {
    ASSERT_TRUE(root->Restore());
    EXPECT_EQ(Tree(data), backup);
    EXPECT_FALSE(fs::exists(data + "_tmp"));
    EXPECT_FALSE(GetQMXApp()->IsDataModified());

    // A backup holding only the legacy "<name>.QMX" restores too, also without a data folder.
    fs::remove(Bak() + "/Shop.xml");
    std::ofstream(Bak() + "/Shop.QMX") << "legacy";
    fs::remove_all(data);
    ASSERT_TRUE(root->Restore());
    EXPECT_EQ(ReadAll(data + "/Shop.QMX"), "legacy");

    // No usable backup.
    fs::remove(Bak() + "/Shop.QMX");
    ClearMessageLog();
    EXPECT_FALSE(root->Restore());
    EXPECT_EQ(Logged(), Strings{"Error: Could not restore Rhapsody QMX data!"});
}

TEST_F(RestoreTest, ARefusedRenameIsAskedAgainUntilNo) {
    qmxwin::set_file_fault(data, EBUSY);
    user.push(qmxui::Answer::Yes);
    user.push(qmxui::Answer::No);
    EXPECT_FALSE(root->Restore());
    const auto asked = user.requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Could not rename directory '" + data + "'. Access denied. Try again?");
    EXPECT_EQ(asked[0].buttons, qmxui::Buttons::YesNo);
    EXPECT_EQ(Logged(), Strings{"Error: Could not restore Rhapsody QMX data!"});
    EXPECT_EQ(Tree(data), live);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
}

TEST_F(RestoreTest, AnyFailureLeavesTheDataFolderAsItWas) {
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    // Another rename error: the backup is never copied over the live folder. A failed copy: what
    // it wrote is removed and the old folder renamed back.
    for (const Case& c : {Case{"rename", data, EXDEV}, Case{"copy", data + "/QMX_Comp0/Tovari.txt", EIO}}) {
        SCOPED_TRACE(c.name);
        ClearMessageLog();
        qmxwin::set_file_fault(c.path, c.error);
        EXPECT_FALSE(root->Restore());
        qmxwin::clear_file_faults();
        EXPECT_TRUE(user.requests().empty());
        EXPECT_TRUE(Has(Logged(), "Error: Could not restore Rhapsody QMX data!"));
        EXPECT_EQ(Tree(data), live);
        EXPECT_FALSE(fs::exists(data + "_tmp"));
        EXPECT_TRUE(GetQMXApp()->IsDataModified());
    }
}

TEST_F(ProjectFileTest, CrashReportLeavesTheStandardStreamsOpen) {
    root->CleanUpOnCrash("");
    root->CleanUpOnCrash("An exception occurred in Rhapsody QMX function 'X'.");
    EXPECT_EQ(Logged(), (Strings{"Fatal error. Aborting!\n\n''",
                                 "Fatal error. Aborting!\n\n'An exception occurred in Rhapsody QMX "
                                 "function 'X'.'"}));
    EXPECT_NE(::fcntl(::fileno(stdout), F_GETFD), -1);
    EXPECT_GE(std::fputs("", stdout), 0);
}

}  // namespace
