// Exports of test cases: traces written as sequence diagrams (result codes, the user's answer
// about existing diagrams, deleting, reducing the list, the requirement-coverage bracket), the
// export command's messages, and the export to the test-execution product.
#include "project_fixture.h"

#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_module.h"

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace {

using Ids = std::vector<int>;

// The testing component's seams, recorded; the test decides which product test cases fail.
class ExportComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    // The seam methods share one list, so a test can compare the order of the preparation, removal
    // and creation steps as well as the fact that they ran.
    void UpdateTestContexts() override { calls.push_back("update"); }
    void BuildInstancePathMaps() override { calls.push_back("maps"); }
    void LoadModelCoverageResult() override { calls.push_back("coverage"); }
    bool DeleteMarkedTestCases() override {
        calls.push_back("deleteMarked");
        return true;
    }
    // The path is recorded before the result is decided, so a creation that fails still appears in
    // calls. A test of a failing creation can therefore also check that the export went on to the
    // next one.
    bool CreateVNPTestCaseForSD(QMXConfiguration*, const std::string& path) override {
        calls.push_back("create " + path);
        return failing.count(path) == 0;
    }
    std::string GetTestContextOwnerName() override {
        // The counter is tested and then lowered, and a negative value is left alone. With 2 the
        // first two calls return (2 becomes 1, then 0), the third throws and leaves -1, so the
        // fault fires once and later calls work again without a reset.
        if (ownerNameThrowsAfter >= 0 && ownerNameThrowsAfter-- == 0)
            throw RPComError(RP_E_FAIL);
        return {};
    }
    // Entries are the bare step names, except that a creation is "create " followed by the
    // diagram's full path.
    Strings calls;
    // Full diagram paths, such as "QMX::Comp::Conf::QMX_TestCase.1", whose creation reports
    // failure.
    std::set<std::string> failing;
    // Number of calls that still succeed before one throws; -1 means that none throws.
    int ownerNameThrowsAfter = -1;
};

// The project root with the model's writer stood in for: it records each call and, for an answer
// of 1 or 2, puts the diagram into the model (packages made as needed).
class ExportMain : public QMXMain {
public:
    // Must be the model of the current SetUp, because the writer adds its diagrams here and
    // Diagrams() reads them from the fixture's model.
    std::shared_ptr<qmxhost::HostModel> model;
    std::map<std::string, int> answers;  // trace id -> answer (1 by default; 99 raises)
    // Full paths in writing order. A trace whose writer refuses or raises is listed too, because
    // the entry is made before the answer is looked up.
    Strings written;

protected:
    int WriteSequenceDiagram(QMXTrace* trace, const std::string& name,
                             const std::string& package) override {
        written.push_back(package + "::" + name);
        const auto it = answers.find(trace->id);
        const int answer = it == answers.end() ? 1 : it->second;
        // The exception takes the place of a return value, so 99 itself never reaches the caller.
        if (answer == 99)
            throw RPComError(RP_E_FAIL);
        // Any other answer, such as 0, -1, -2 or 5, goes back to the export with no diagram added,
        // which lets a test tell what the export does with the code from what is in the model.
        if (answer == 1 || answer == 2)
            model->add(Package(model, package), "SequenceDiagram", name);
        return answer;
    }

public:
    // Walks the path from the top and reuses each package that exists. For "QMX::Comp::Conf" it
    // looks up "QMX", "QMX::Comp" and "QMX::Comp::Conf" in turn and adds a missing one to the
    // package found or made just before. The first level is added to a null owner, and an empty
    // path returns null.
    static qmxhost::HostElementPtr Package(const std::shared_ptr<qmxhost::HostModel>& model,
                                           const std::string& path) {
        qmxhost::HostElementPtr owner;
        std::string done;
        std::string rest = path;
        while (!rest.empty()) {
            const std::size_t at = rest.find("::");
            const std::string name = rest.substr(0, at);
            // On the last part there is no separator left: substr has taken the whole rest as the
            // name, and clearing rest ends the loop.
            rest = at == std::string::npos ? "" : rest.substr(at + 2);
            done += (done.empty() ? "" : "::") + name;
            auto found = model->find(done, "Package");
            owner = found ? found : model->add(owner, "Package", name);
        }
        return owner;
    }
};

// The package the tests expect for configuration Conf of component Comp when PKG_FOR_SD_EXPORT is
// left alone.
const char* const kPackage = "QMX::Comp::Conf";

// Sets up one component with one configuration around a project root whose writer can be scripted.
// Table-driven tests call TearDown and SetUp themselves for each case, so both must work
// repeatedly within one test, and pointers taken before such a round are stale afterwards.
class ExportTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        auto owned = std::make_unique<ExportMain>();
        // The typed pointer is taken before ownership moves to root; it is needed to reach answers
        // and written, which the base root type lacks.
        main = owned.get();
        main->model = model;
        root = std::move(owned);
        // Registered after the assignment, since that replaces the root the base SetUp left there;
        // the application has to refer to the object that is now in use.
        GetQMXApp()->SetQMXMain(root.get());
        component = new ExportComponent("Comp", "P::A", "/QMX_Comp0");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = AddConfiguration("Conf");
    }
    void TearDown() override {
        // The traces belong to the test, not to the project, so they are deleted here, while the
        // project they were collected from is still in place.
        QMXMain::DeleteObjects(traces);
        // The path is application-wide state. Clearing it keeps a test that called WithProduct
        // from switching the product on for the next test or the next table row.
        GetQMXApp()->SetProbatronDllPath("");
        ProjectTest::TearDown();
    }
    QMXConfiguration* AddConfiguration(const std::string& name) {
        auto* c = new QMXConfiguration(name, "/QMX_Comp0/QMX_Conf" + name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(root->InsertObject(component, c));
        return c;
    }
    // ids is a list in which each trace id is followed by a bar, as in "trace1|trace2|"; an empty
    // string makes a test case without traces. compare holds the compare strings of the same
    // traces in the same order, each closed by a double bar.
    QMXTestCase* AddTestCase(QMXConfiguration* c, const std::string& name, const std::string& ids,
                             const std::string& compare = "") {
        auto* t = new QMXTestCase();
        t->NAME = t->BROWSER_NAME = name;
        t->TYPE = "State";
        // Type and name joined by a bar, here "State|a". The covered elements of the component use
        // a blank instead, "State a".
        t->KEY = "State|" + name;
        t->TRACE_IDS = ids;
        t->TRACE_COMPARE_STRINGS = compare;
        EXPECT_TRUE(root->InsertObject(c, t));
        return t;
    }
    // Existing diagrams of the package (made as an earlier export would have).
    void Existing(const std::string& package, std::initializer_list<const char*> names) {
        for (const char* name : names)
            model->add(ExportMain::Package(model, package), "SequenceDiagram", name);
    }
    // The names of the diagrams of the package, sorted.
    Strings Diagrams(const std::string& package = kPackage) {
        // Looks at direct children only, so a diagram in a sub-package is not listed. A package
        // that does not exist gives the same empty list as one without diagrams.
        Strings out;
        if (auto p = model->find(package, "Package"))
            for (const auto& child : p->children())
                if (child->metaClass() == "SequenceDiagram" && !child->deleted())
                    out.push_back(child->name());
        // Sorting frees the expectations from the child order of the model; expected lists must be
        // in the same byte order, with "Other" before "QMX_TestCase.1".
        std::sort(out.begin(), out.end());
        return out;
    }
    // The string-table ids of the texts logged since the test began, in order (0 for a text of
    // no id here; the first of two ids with the same text).
    Ids LoggedIds() {
        // Works backwards from text to id: each string-table entry is turned into a regular
        // expression whose placeholders match anything, and the logged text is tried against the
        // entries in ascending order.
        Ids out;
        for (const std::string& text : Logged()) {
            int found = 0;
            // The bounds are the lowest and highest ids the tests expect. A message with an id
            // outside them would come out as 0, so a test for such an id needs a wider range.
            for (int id = 25647; id <= 26011 && !found; ++id) {
                const std::string pattern = LoadResourceString(id);
                // An id without a string is skipped; its empty pattern would otherwise match an
                // empty logged text.
                if (pattern.empty())
                    continue;
                std::string re;
                // Placeholders first become a single control character. Putting ".*" in at this
                // point would not work, because the loop below would escape its dot and star. A
                // pattern "a.b %PKG" ends up as "a\.b .*".
                for (char c : std::regex_replace(pattern, std::regex("%(ETC|PKG|LIST)"), "\x01")) {
                    if (c == '\x01')
                        re += ".*";
                    else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
                        re += std::string("\\") + c;
                    else
                        re += c;
                }
                // regex_match has to cover the whole text, so an entry that is only the beginning
                // of another message is not taken for it. In the extended grammar the dot also
                // matches a line break, so the text filled in for a placeholder may span lines.
                if (std::regex_match(text, std::regex(re, std::regex::extended)))
                    found = id;
            }
            out.push_back(found);
        }
        return out;
    }
    // A fresh project whose component has Conf (test case "a" with the ids), Empty (no test case)
    // and Conf2 (test case "b", trace7); the responder will answer Cancel. Conf2 is returned.
    QMXConfiguration* FreshComponent(const std::string& ids, qmxui::ScriptedResponder& responder) {
        // Everything from the previous round goes here, including the Probatron path. Callers must
        // therefore arrange their case, and call WithProduct, after this function and not before.
        TearDown();
        SetUp();
        AddTestCase(configuration, "a", ids);
        AddConfiguration("Empty");
        QMXConfiguration* second = AddConfiguration("Conf2");
        AddTestCase(second, "b", "trace7|");
        // The answer is only used up if a question is asked, which takes a configuration with
        // DELSDS off whose diagrams already exist; in other cases it stays queued.
        responder.push(qmxui::Answer::Cancel);
        return second;
    }
    // Makes Probatron's stand-in library the loaded, initialised module.
    void WithProduct() {
        std::string error;
        // The module is loaded before its path is handed to the application, so that the path
        // never names a library that failed to load.
        ASSERT_TRUE(qmxwin::load_module(PROBATRON_LIBRARY, error)) << error;
        GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
    }
    static std::string ProductCalls() {
        void* module = qmxwin::find_loaded_module(PROBATRON_LIBRARY);
        auto read = reinterpret_cast<const char* (*)()>(
            qmxwin::module_function(module, "ProbatronStandIn_Calls"));
        return read ? read() : "";
    }

    // A second view of the object that root holds; it owns nothing and is set anew by each SetUp.
    ExportMain* main = nullptr;
    ExportComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    // Filled by GetTracesOfConfiguration and passed to the export by reference. The export removes
    // traces from it, so its content afterwards is part of the result.
    std::vector<QMXTrace*> traces;
};

// ---- Export to sequence diagrams: the result codes ----

struct CodeCase {
    const char* name;
    // Runs on the fresh project of its case, before the traces are collected. The lambdas capture
    // this and not the object pointers, so they reach the configuration and model of the current
    // round although the table is built before the first one.
    std::function<void(qmxui::ScriptedResponder&)> arrange;
    bool deleteAll;
    SDExportResult rc;
    // Expected messages in the order logged; an empty list also demands that nothing was logged.
    Ids ids;
    Strings diagrams;  // of the export package afterwards
    Strings left;      // trace ids left in the list
};

// Each row runs one export on a new project with trace1, trace2 and trace3 and checks five things:
// the result code, the messages, the diagrams in the package, the traces left in the list, and
// that the queued answers were used.
TEST_F(ExportTest, ResultCodesOfTheDiagramExport) {
    using R = qmxui::ScriptedResponder;
    using A = qmxui::Answer;
    using SD = SDExportResult;
    // A diagram takes its number from the trace id, so trace1 gives QMX_TestCase.1.
    const Strings all = {"QMX_TestCase.1", "QMX_TestCase.2", "QMX_TestCase.3"};
    const Strings allIds = {"trace1", "trace2", "trace3"};
    const std::vector<CodeCase> cases = {
        {"deleting, nothing there", [](R&) {}, false, SD::kWritten, {}, all, allIds},
        {"deleting one by one keeps other diagrams",
         [this](R&) { Existing(kPackage, {"QMX_TestCase.1", "Other"}); }, false, SD::kWritten, {},
         {"Other", "QMX_TestCase.1", "QMX_TestCase.2", "QMX_TestCase.3"}, allIds},
        {"delete-all empties the package tree",
         [this](R&) {
             // The same "Other" survives in the row above, where only the diagrams about to be
             // rewritten are deleted; with delete-all it goes.
             Existing(kPackage, {"Other"});
             Existing(std::string(kPackage) + "::Sub", {"Deep"});
         },
         true, SD::kWritten, {}, all, allIds},
        {"delete-all refused", [this](R&) {
             Existing(kPackage, {"Other"});
             // Makes the model's delete call fail. The result is the same for both ways of
             // deleting but the message differs: 25694 for the package as a whole, 25697 for a
             // single diagram.
             model->hooks().failCall("deleteFromProject", RP_E_FAIL);
         }, true, SD::kFailed, {25694}, {"Other"}, allIds},
        {"delete-all meets a read-only diagram", [this](R&) {
             Existing(kPackage, {"Other"});
             model->find(std::string(kPackage) + "::Other", "SequenceDiagram")->setAttribute("readonly", "1");
         }, true, SD::kDiagramReadOnly, {25696}, {"Other"}, allIds},
        {"delete-all meets a read-only sub-package", [this](R&) {
             Existing(std::string(kPackage) + "::Sub", {"Deep"});
             // A read-only sub-package gives the same result code as a read-only export package,
             // but message 25695 instead of 25693.
             model->find(std::string(kPackage) + "::Sub", "Package")->setAttribute("readonly", "1");
         }, true, SD::kPackageReadOnly, {25695}, {}, allIds},
        {"deleting one refused", [this](R&) {
             Existing(kPackage, {"QMX_TestCase.2"});
             model->hooks().failCall("deleteFromProject", RP_E_FAIL);
         }, false, SD::kFailed, {25697}, {"QMX_TestCase.2"}, allIds},
        {"deleting one meets a read-only diagram", [this](R&) {
             Existing(kPackage, {"QMX_TestCase.2"});
             model->find(std::string(kPackage) + "::QMX_TestCase.2", "SequenceDiagram")->setAttribute("readonly", "1");
         }, false, SD::kDiagramReadOnly, {25698}, {"QMX_TestCase.2"}, allIds},
        {"read-only export package", [this](R&) {
             ExportMain::Package(model, kPackage)->setAttribute("readonly", "1");
         }, false, SD::kPackageReadOnly, {25693}, {}, allIds},
        {"package path not valid", [this](R&) {
             // The path is refused for the blank-separated name in it, and the export stops before
             // a diagram is written.
             configuration->PKG_FOR_SD_EXPORT = "My Tests::Conf";
         }, false, SD::kInvalidPackage, {26011}, {}, allIds},
        {"keep: no diagram exists", [this](R&) { configuration->DELSDS = false; },
         false, SD::kWritten, {}, all, allIds},
        {"keep: Yes backs the existing ones up", [this](R& r) {
             configuration->DELSDS = false;
             // The backup takes the first free suffix. With _0 in use, the present QMX_TestCase.1
             // is renamed to QMX_TestCase.1_1 and a new QMX_TestCase.1 is written, which makes
             // five diagrams in all.
             Existing(kPackage, {"QMX_TestCase.1", "QMX_TestCase.1_0"});
             r.push(A::Yes);
         }, false, SD::kWrittenOverExisting, {}, {"QMX_TestCase.1", "QMX_TestCase.1_0", "QMX_TestCase.1_1", "QMX_TestCase.2", "QMX_TestCase.3"}, allIds},
        {"keep: No writes only the missing ones", [this](R& r) {
             configuration->DELSDS = false;
             Existing(kPackage, {"QMX_TestCase.3"});
             // The trace whose diagram exists leaves the list, so only trace1 and trace2 remain,
             // while the package holds all three diagrams.
             r.push(A::No);
         }, false, SD::kWrittenMissing, {}, all, {"trace1", "trace2"}},
        {"keep: nobody to answer writes only the missing ones, no backup", [this](R&) {
             configuration->DELSDS = false;
             // No answer is queued, and the outcome equals that of No: the existing diagram is
             // neither replaced nor renamed.
             Existing(kPackage, {"QMX_TestCase.3"});
         }, false, SD::kWrittenMissing, {}, all, {"trace1", "trace2"}},
        {"keep: No when all exist", [this](R& r) {
             configuration->DELSDS = false;
             Existing(kPackage, {"QMX_TestCase.1", "QMX_TestCase.2", "QMX_TestCase.3"});
             // With No each of the three traces drops out, so the list is empty and the result is
             // kNothingToWrite, not kWrittenMissing.
             r.push(A::No);
         }, false, SD::kNothingToWrite, {25701}, all, {}},
        {"keep: Cancel", [this](R& r) {
             configuration->DELSDS = false;
             Existing(kPackage, {"QMX_TestCase.2"});
             // Unlike No, Cancel leaves the list as it was and writes nothing, not even the two
             // missing diagrams.
             r.push(A::Cancel);
         }, false, SD::kCancelled, {25700}, {"QMX_TestCase.2"}, allIds},
        {"keep: Yes but the backup is refused", [this](R& r) {
             configuration->DELSDS = false;
             Existing(kPackage, {"QMX_TestCase.2"});
             // The backup is a rename, so refusing setName is enough to stop it. The message is
             // the one for a diagram that could not be deleted, 25697.
             model->hooks().failCall("setName", RP_E_FAIL);
             r.push(A::Yes);
         }, false, SD::kFailed, {25697}, {"QMX_TestCase.2"}, allIds},
        {"keep: Yes but the diagram is read-only", [this](R& r) {
             configuration->DELSDS = false;
             Existing(kPackage, {"QMX_TestCase.2"});
             model->find(std::string(kPackage) + "::QMX_TestCase.2", "SequenceDiagram")->setAttribute("readonly", "1");
             r.push(A::Yes);
         }, false, SD::kDiagramReadOnly, {25698}, {"QMX_TestCase.2"}, allIds},
        {"writer fails on the second trace", [this](R&) { main->answers["trace2"] = 0; },
         false, SD::kFailed, {25705}, {"QMX_TestCase.1"}, allIds},
        {"writer meets a read-only package", [this](R&) { main->answers["trace1"] = -2; },
         false, SD::kPackageReadOnly, {25695}, {}, allIds},
        {"a trace with nothing to draw leaves the list", [this](R&) { main->answers["trace2"] = -1; },
         false, SD::kWritten, {}, {"QMX_TestCase.1", "QMX_TestCase.3"}, {"trace1", "trace3"}},
        {"no trace gives a diagram", [this](R&) {
             // Two kinds of "no diagram" are mixed here: -1 takes the trace out of the list,
             // whereas the unexpected answer 5 leaves it in. That is why trace3 alone remains.
             main->answers = {{"trace1", -1}, {"trace2", -1}, {"trace3", 5}};
         }, false, SD::kNoDiagram, {}, {}, {"trace3"}},
        {"writer raises", [this](R&) { main->answers["trace1"] = 99; },
         false, SD::kFailed, {25647, 25705}, {}, allIds},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from a clean project, so diagrams, read-only marks and messages of one
        // row cannot reach the next.
        TearDown();
        SetUp();
        // Folding is off so that each of the three traces counts by itself and the list changes
        // only for the reason the row is about.
        configuration->MINIMIZE_EXPORT = false;
        AddTestCase(configuration, "a", "trace1|trace2|");
        AddTestCase(configuration, "b", "trace3|");
        qmxui::ScriptedResponder responder;
        qmxui::ScopedResponder scoped(&responder);
        c.arrange(responder);
        root->GetTracesOfConfiguration(configuration, traces);
        // The third argument, false here, would restrict the export to test cases that are not
        // covered yet.
        EXPECT_EQ(root->ExportToSequenceDiagrams(traces, c.deleteAll, false), c.rc);
        EXPECT_EQ(LoggedIds(), c.ids);
        EXPECT_EQ(Diagrams(), c.diagrams);
        Strings left;
        for (const QMXTrace* t : traces)
            left.push_back(t->id);
        EXPECT_EQ(left, c.left);
        // A queued answer that is still pending would mean that the expected question was not
        // asked.
        EXPECT_EQ(responder.pending(), 0u);
    }
}

// The empty list is noticed before the component is prepared, so none of the seam methods runs.
TEST_F(ExportTest, AnEmptyListHasNothingToWrite) {
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, false, false), SDExportResult::kNothingToWrite);
    EXPECT_EQ(LoggedIds(), Ids{25692});
    EXPECT_TRUE(component->calls.empty());
}

// The interaction level is left at the fixture's value, at which plain messages are only logged;
// the question has to appear all the same.
TEST_F(ExportTest, QuestionListsExistingDiagramsAndIsAskedAtEveryLevel) {
    configuration->DELSDS = false;
    AddTestCase(configuration, "a", "trace1|trace2|trace3|");
    Existing(kPackage, {"QMX_TestCase.1", "QMX_TestCase.3"});
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scoped(&responder);
    responder.push(qmxui::Answer::Cancel);
    root->GetTracesOfConfiguration(configuration, traces);
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, false, false), SDExportResult::kCancelled);
    // Fatal, because the next line takes the first request and would read past the end of an empty
    // list.
    ASSERT_EQ(responder.requests().size(), 1u);
    const qmxui::MessageBoxRequest box = responder.requests()[0];
    EXPECT_EQ(box.buttons, qmxui::Buttons::YesNoCancel);
    EXPECT_EQ(box.icon, qmxui::Icon::None);
    // Only the two existing diagrams are named, with full path and separated by a comma; trace2
    // has none and is left out. Searching for the part leaves the wording around it free to
    // change.
    EXPECT_NE(box.text.find("Package 'QMX::Comp::Conf':\n'QMX::Comp::Conf::QMX_TestCase.1, "
                            "QMX::Comp::Conf::QMX_TestCase.3'\n"),
              std::string::npos)
        << box.text;
    EXPECT_TRUE(main->written.empty());
}

TEST_F(ExportTest, ComponentIsPreparedBeforeThePackageIsChecked) {
    configuration->PKG_FOR_SD_EXPORT = "Bad Name";
    AddTestCase(configuration, "a", "trace1|");
    root->GetTracesOfConfiguration(configuration, traces);
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, true, true), SDExportResult::kInvalidPackage);
    // The preparation runs in this order even though the package is then refused. The coverage is
    // loaded because the last argument asks for uncovered test cases only.
    EXPECT_EQ(component->calls, (Strings{"update", "maps", "coverage"}));
    // Delete-all was requested, yet the invalid package must stop the export before anything is
    // deleted.
    EXPECT_EQ(model->hooks().callCount("deleteFromProject"), 0);
}

// MINIMIZE_EXPORT keeps its default here, unlike in the table of result codes. The compare strings
// "s|a" and "s|a|b" belong to trace1 and trace2, so the shorter one is a prefix of the longer one.
TEST_F(ExportTest, MinimizeFoldsPrefixesAndKeepsTracesWithoutCompareString) {
    // trace1's steps begin trace2's: folded into it; trace3 has no compare string: written.
    AddTestCase(configuration, "a", "trace1|trace2|", "s|a||s|a|b||");
    AddTestCase(configuration, "b", "trace3|");
    root->GetTracesOfConfiguration(configuration, traces);
    // The counter keeps running, so the test compares with its value before the export instead of
    // with zero.
    const int cursors = qmxui::wait_cursor_begins();
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, false, false), SDExportResult::kWritten);
    // Each diagram is written under the wait cursor.
    EXPECT_GT(qmxui::wait_cursor_begins(), cursors);
    // A depth of zero shows that each wait cursor begun was also ended.
    EXPECT_EQ(qmxui::wait_cursor_depth(), 0);
    // The order in which the diagrams are written is not part of what is tested.
    std::sort(main->written.begin(), main->written.end());
    EXPECT_EQ(main->written, (Strings{"QMX::Comp::Conf::QMX_TestCase.2", "QMX::Comp::Conf::QMX_TestCase.3"}));
    // The folded trace1 is gone from the list as well, not just left unwritten.
    EXPECT_EQ(traces.size(), 2u);
}

TEST_F(ExportTest, OnlyMissingKeepsUncoveredTracesAndDeletesNothing) {
    Existing(kPackage, {"Old"});
    AddTestCase(configuration, "a", "trace1|");
    AddTestCase(configuration, "b", "trace2|");
    AddTestCase(configuration, "c", "trace3|");
    // Entries are type, blank and name of a test case. With a and c covered, only b and its trace2
    // are left to export.
    component->coveredElements = {"State a", "State c"};
    root->GetTracesOfConfiguration(configuration, traces);
    // Delete-all is passed as true on purpose: together with the uncovered-only argument it must
    // have no effect, so "Old" stays.
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, true, true), SDExportResult::kWritten);
    EXPECT_EQ(main->written, Strings{"QMX::Comp::Conf::QMX_TestCase.2"});
    EXPECT_EQ(Diagrams(), (Strings{"Old", "QMX_TestCase.2"}));  // DELSDS deleted nothing

    // Everything covered: nothing to write.
    QMXMain::DeleteObjects(traces);
    main->written.clear();
    component->coveredElements = {"State a", "State b", "State c"};
    root->GetTracesOfConfiguration(configuration, traces);
    // A list that coverage has emptied gives kNoDiagram, while one that was empty from the start
    // gives kNothingToWrite.
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, false, true), SDExportResult::kNoDiagram);
    EXPECT_TRUE(main->written.empty());
    EXPECT_TRUE(traces.empty());
}

// Watches the calls the product receives: a reset and an init with the GUID of the component's
// configuration before writing, and a reset after it. The closing reset has to come on each way
// out, whether writing fails, throws or ends normally.
TEST_F(ExportTest, RequirementCoverageIsOpenOnlyWhileWriting) {
    WithProduct();
    configuration->ADD_DEPENDENCIES_TO_REQS = true;
    AddTestCase(configuration, "a", "trace1|trace2|");
    const std::string guid = facade->GetGUID(RPQuery<IRPModelElement>(component->GetRhapsodyConfiguration()));
    // An empty GUID would make the expected text below meaningless, so the test stops here.
    ASSERT_FALSE(guid.empty());
    const std::string before = ProductCalls();
    const std::string bracket = "reset;init " + guid + ";reset;";

    // A writer that raises is caught for its trace; the export fails and the bracket is closed.
    main->answers["trace1"] = 99;
    root->GetTracesOfConfiguration(configuration, traces);
    // The writer's exception does not come out of the export; it turns into the result kFailed.
    EXPECT_EQ(root->ExportToSequenceDiagrams(traces, false, false), SDExportResult::kFailed);
    EXPECT_EQ(ProductCalls(), before + bracket);

    // An exception that leaves the writing step closes it too.
    QMXMain::DeleteObjects(traces);
    main->answers.clear();
    // Two owner-name requests succeed and the third throws. This happens outside the writer, so
    // unlike above the exception is not turned into a result code but passes through the export.
    component->ownerNameThrowsAfter = 2;  // the package of the first trace written
    root->GetTracesOfConfiguration(configuration, traces);
    EXPECT_THROW(root->ExportToSequenceDiagrams(traces, false, false), RPComError);
    EXPECT_EQ(ProductCalls(), before + bracket + bracket);

    // A closing reset that raises never ends the host: after a raising writer the writer's
    // exception leaves the export, after a normal run the reset's own.
    auto resetThrowsAfter = reinterpret_cast<void (*)(int)>(qmxwin::module_function(
        qmxwin::find_loaded_module(PROBATRON_LIBRARY), "ProbatronStandIn_SetResetThrowsAfter"));
    // The pointer is called below, so a missing function must end the test.
    ASSERT_NE(resetThrowsAfter, nullptr);
    QMXMain::DeleteObjects(traces);
    component->ownerNameThrowsAfter = 2;
    root->GetTracesOfConfiguration(configuration, traces);
    // The 1 lets the opening reset pass and makes the closing one raise. Here that happens while
    // the RPComError is already on its way out; a second exception escaping during unwinding would
    // call std::terminate, so the first one must be the one that arrives.
    resetThrowsAfter(1);
    EXPECT_THROW(root->ExportToSequenceDiagrams(traces, false, false), RPComError);
    QMXMain::DeleteObjects(traces);
    root->GetTracesOfConfiguration(configuration, traces);
    // The owner-name counter fell to -1 when it threw, so this run writes normally and the closing
    // reset is the only thing that raises.
    resetThrowsAfter(1);
    EXPECT_THROW(root->ExportToSequenceDiagrams(traces, false, false), std::runtime_error);
    // The setting lives in the loaded library and not in the fixture, so it is switched off before
    // other tests use the library.
    resetThrowsAfter(-1);
}

// ---- The export command ----

TEST_F(ExportTest, CommandOnAReadOnlyProjectOnlyTellsSo) {
    model->projectElement()->setAttribute("readonly", "1");
    AddTestCase(configuration, "a", "trace1|");
    // A line in the output window makes clearing visible: the count below stays 1 only if the
    // command leaves the window alone.
    facade->WriteToOutputWindow("log", "kept");
    root->ExportToSD(configuration);
    EXPECT_EQ(LoggedIds(), Ids{25665});
    EXPECT_TRUE(main->written.empty());
    EXPECT_EQ(model->output().size(), 1u);  // not cleared

    // At this level the message goes to a box instead. The log still holds just the one entry of
    // the first run afterwards, so the second run adds none.
    SetUserInteractionLevel(1);
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scoped(&responder);
    root->ExportToSD(configuration);
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].icon, qmxui::Icon::None);
    EXPECT_EQ(responder.requests()[0].buttons, qmxui::Buttons::Ok);
    EXPECT_EQ(LoggedIds(), Ids{25665});
}

TEST_F(ExportTest, CommandMessagesOfATestCaseOrConfiguration) {
    // Test case: only its own diagrams are deleted; configuration: the whole package.
    QMXTestCase* a = AddTestCase(configuration, "a", "trace1|");
    AddTestCase(configuration, "b", "trace2|");
    Existing(kPackage, {"QMX_TestCase.2", "Other"});
    // Exporting a single test case must not touch QMX_TestCase.2, which belongs to b, nor "Other".
    root->ExportToSD(a);
    EXPECT_EQ(Diagrams(), (Strings{"Other", "QMX_TestCase.1", "QMX_TestCase.2"}));
    // For the configuration the whole package is emptied first, so "Other" disappears and both
    // test cases are written again.
    root->ExportToSD(configuration);
    EXPECT_EQ(Diagrams(), (Strings{"QMX_TestCase.1", "QMX_TestCase.2"}));
    EXPECT_TRUE(LoggedIds().empty());

    // Failures by result.
    QMXTestCase* none = AddTestCase(configuration, "none", "");
    root->ExportToSD(none);  // no traces
    main->answers["trace1"] = 0;
    // Two messages come from this run: 25705 from the export itself and then 25676 from the
    // command.
    root->ExportToSD(a);
    configuration->PKG_FOR_SD_EXPORT = "Bad Name";
    root->ExportToSD(configuration);  // only the export's own 26011
    EXPECT_EQ(LoggedIds(), (Ids{25678, 25705, 25676, 26011}));
    EXPECT_EQ(model->output().size(), 0u);
}

// Each case: Conf (trace1), Empty (no traces), Conf2 (trace7); the responder answers Cancel.
using ComponentArrange = std::function<void(QMXConfiguration* second)>;

// The command goes through the configurations in order. A read-only package or a lack of diagrams
// is reported and the next configuration still runs; a failure, a cancel or an invalid package
// ends the command with 25673. Conf2 shows which of the two happened, and Empty must not add a
// message in either case.
TEST_F(ExportTest, CommandOnAComponent) {
    const Strings one = {"QMX_TestCase.1"};
    const Strings seven = {"QMX_TestCase.7"};
    struct Case {
        const char* name;
        ComponentArrange arrange;
        Ids ids;
        Strings first;   // diagrams of Conf afterwards
        Strings second;  // of Conf2
    };
    const std::vector<Case> cases = {
        {"all written", [](QMXConfiguration*) {}, {}, one, seven},
        {"first read-only, second written", [this](QMXConfiguration*) {
             ExportMain::Package(model, kPackage)->setAttribute("readonly", "1");
         }, {25693, 25671, 25674}, {}, seven},
        {"first gives no diagram: problems", [this](QMXConfiguration*) {
             // Conf has only this one trace, so it ends up without a diagram; 25670 reports the
             // configuration and 25675 closes the run.
             main->answers["trace1"] = -1;
         }, {25670, 25675}, {}, seven},
        {"second cancelled by the user; the first keeps its diagrams",
         [this](QMXConfiguration* second) {
             // The question is asked only with DELSDS off, and the queued Cancel answers it.
             // QMX_TestCase.7 in the expected list is the diagram placed below, not a new one.
             second->DELSDS = false;
             Existing("QMX::Comp::Conf2", {"QMX_TestCase.7"});
         }, {25700, 25668, 25673}, one, seven},
        {"second with an invalid package", [](QMXConfiguration* second) {
             second->PKG_FOR_SD_EXPORT = "Bad Name";
         }, {26011, 25686, 25673}, one, {}},
        {"first fails", [this](QMXConfiguration*) { main->answers["trace1"] = 0; },
         {25705, 25667, 25673}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmxui::ScriptedResponder responder;
        qmxui::ScopedResponder scoped(&responder);
        // The argument is evaluated before the lambda body runs, so the lambda already works on
        // the new project and not on the one just torn down.
        c.arrange(FreshComponent("trace1|", responder));
        root->ExportToSD(component);
        EXPECT_EQ(LoggedIds(), c.ids);
        EXPECT_EQ(Diagrams(), c.first);
        EXPECT_EQ(Diagrams("QMX::Comp::Conf2"), c.second);
    }
}

TEST_F(ExportTest, CommandOnAComponentWithoutConfigurationsOrOfNoKnownType) {
    auto* bare = new ExportComponent("Bare", "P::A", "/QMX_Comp1");
    ASSERT_TRUE(root->InsertObject(nullptr, bare));
    root->ExportToSD(bare);
    // A null object is ignored without a message, so the single 25666 belongs to the component
    // without configurations.
    root->ExportToSD(nullptr);
    EXPECT_EQ(LoggedIds(), Ids{25666});
}

// ---- Export to the test-execution product ----

TEST_F(ExportTest, ProductExportOnAReadOnlyProjectOrWithoutTheModule) {
    AddTestCase(configuration, "a", "trace1|");
    facade->WriteToOutputWindow("log", "kept");
    model->projectElement()->setAttribute("readonly", "1");
    // The product is available here, so the read-only state is the only thing that can stop the
    // export.
    WithProduct();
    root->ExportToVNP(configuration, 0);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(GetLastLogMessage()->GetFunction(), "ExportToVNP");
    EXPECT_EQ(Logged()[0], LoadMessage(25672));

    // Without a usable module nothing happens after the read-only test.
    model->projectElement()->setAttribute("readonly", "0");
    // The project is writable again, so now the module is what is lacking. The export then ends
    // silently: still one message, no call to the component, and the old output line is kept.
    GetQMXApp()->SetProbatronDllPath("");
    root->ExportToVNP(configuration, 0);
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_TRUE(main->written.empty());
    EXPECT_TRUE(component->calls.empty());
    EXPECT_EQ(model->output().size(), 1u);
}

TEST_F(ExportTest, ProductExportOfATestCaseOrConfiguration) {
    WithProduct();
    QMXTestCase* a = AddTestCase(configuration, "a", "trace1|trace2|");
    AddTestCase(configuration, "b", "trace3|");
    const std::string p = std::string(kPackage) + "::QMX_TestCase.";

    // A test case in mode 1 still exports all its traces; DELSDS removes the marked test cases.
    component->coveredElements = {"State a"};
    // The test case counts as covered, so in mode 1 it would drop out if the filter applied to a
    // single test case; both its traces must still be created.
    facade->WriteToOutputWindow("log", "old");
    root->ExportToVNP(a, 1);
    // The removal of marked test cases stands between two updates of the test contexts, and the
    // creations come last, so what is created cannot be removed in the same run.
    EXPECT_EQ(component->calls, (Strings{"update", "maps", "update", "deleteMarked", "update",
                                         "create " + p + "1", "create " + p + "2"}));
    EXPECT_TRUE(LoggedIds().empty());
    EXPECT_TRUE(model->output().empty());  // cleared

    // Configuration, DELSDS cleared: nothing removed; every creation fails: 25683 for each, and
    // the diagrams stay.
    component->calls.clear();
    configuration->DELSDS = false;
    // The keys are full diagram paths, the same form in which the creation receives them.
    component->failing = {p + "1", p + "2", p + "3"};
    qmxui::ScriptedResponder responder;
    // QMX_TestCase.1 and .2 exist from the first export, so with DELSDS off the question comes up.
    // Yes renames them to _0, while QMX_TestCase.3 is new and has no backup.
    responder.push(qmxui::Answer::Yes);
    qmxui::ScopedResponder scoped(&responder);
    root->ExportToVNP(configuration, 0);
    EXPECT_EQ(std::count(component->calls.begin(), component->calls.end(), "deleteMarked"), 0);
    EXPECT_EQ(LoggedIds(), (Ids{25683, 25683, 25683}));
    EXPECT_EQ(Diagrams(), (Strings{"QMX_TestCase.1", "QMX_TestCase.1_0", "QMX_TestCase.2",
                                   "QMX_TestCase.2_0", "QMX_TestCase.3"}));
}

// Four exports share one log. Each adds 25686 followed by its reason: 25678 for no traces, 25679
// for covered already, 25676 for a failed writer and 25680 for a read-only package. In the last
// two the diagram export's own message, 25705 or 25693, comes before them.
TEST_F(ExportTest, ProductExportResultMessagesOfAConfiguration) {
    WithProduct();
    AddTestCase(configuration, "a", "trace1|");
    QMXTestCase* none = AddTestCase(configuration, "none", "");
    root->ExportToVNP(none, 0);
    component->coveredElements = {"State a"};
    root->ExportToVNP(configuration, 1);  // covered already: -3
    // The coverage is removed again so that the next two exports get as far as the writer and the
    // package check.
    component->coveredElements.clear();
    main->answers["trace1"] = 0;
    root->ExportToVNP(configuration, 0);
    ExportMain::Package(model, kPackage)->setAttribute("readonly", "1");
    root->ExportToVNP(configuration, 0);
    EXPECT_EQ(LoggedIds(), (Ids{25686, 25678, 25686, 25679, 25705, 25686, 25676, 25693, 25686, 25680}));
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    EXPECT_EQ(records[3]->GetSeverity(), MessageSeverity::INFORMATION);
    EXPECT_EQ(records[0]->GetFunction(), "ExportToVNP");
}

// Follows the same configurations as the diagram command but also checks the creations. Those of
// Conf are made before Conf2 is started, so they remain when Conf2 is cancelled or has an invalid
// package.
TEST_F(ExportTest, ProductExportOfAComponent) {
    const std::string c1 = "QMX::Comp::Conf::QMX_TestCase.1";
    const std::string c2 = "QMX::Comp::Conf::QMX_TestCase.2";
    const std::string c7 = "QMX::Comp::Conf2::QMX_TestCase.7";
    struct Case {
        const char* name;
        int mode;
        ComponentArrange arrange;
        Ids ids;
        Strings created;  // every creation asked for, in order
    };
    const std::vector<Case> cases = {
        {"both exported; marked test cases removed regardless of DELSDS", 0,
         [this](QMXConfiguration* second) {
             // Off for both configurations, yet the marked test cases must be removed twice.
             // Exporting one configuration by itself respects the switch.
             configuration->DELSDS = false;
             second->DELSDS = false;
         },
         {}, {c1, c2, c7}},
        {"first read-only, second created, errors at the end", 0,
         [this](QMXConfiguration*) {
             // Nothing is created for Conf, whose diagrams could not be written, while Conf2 goes
             // on and gets its test case.
             ExportMain::Package(model, kPackage)->setAttribute("readonly", "1");
         },
         {25693, 25671, 25688, 25690}, {c7}},
        {"first fails: aborted, nothing of the second", 0,
         [this](QMXConfiguration*) { main->answers["trace1"] = 0; },
         {25705, 25667, 25687}, {}},
        {"second cancelled", 0,
         [this](QMXConfiguration* second) {
             // Needed for the question to appear; the Cancel queued by FreshComponent then ends
             // the export.
             second->DELSDS = false;
             Existing("QMX::Comp::Conf2", {"QMX_TestCase.7"});
         },
         {25700, 25668, 25687}, {c1, c2}},
        {"first covered in mode 1: problems", 1,
         [this](QMXConfiguration*) { component->coveredElements = {"State a"}; },
         {25670, 25689}, {c7}},
        {"first covered in mode 0: exported", 0,
         [this](QMXConfiguration*) { component->coveredElements = {"State a"}; },
         {}, {c1, c2, c7}},
        {"a failed creation is told and the export goes on", 0,
         [this](QMXConfiguration*) { component->failing = {"QMX::Comp::Conf::QMX_TestCase.1"}; },
         {25685}, {c1, c2, c7}},
        {"a trace without diagram gets no test case", 0,
         [this](QMXConfiguration*) { main->answers["trace2"] = -1; },
         {}, {c1, c7}},
        {"invalid package of the second", 0,
         [](QMXConfiguration* second) { second->PKG_FOR_SD_EXPORT = "Bad Name"; },
         {26011, 25686, 25687}, {c1, c2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmxui::ScriptedResponder responder;
        qmxui::ScopedResponder scoped(&responder);
        QMXConfiguration* second = FreshComponent("trace1|trace2|", responder);
        // Has to follow FreshComponent, whose TearDown clears the product's path.
        WithProduct();
        c.arrange(second);
        root->ExportToVNP(component, c.mode);
        EXPECT_EQ(LoggedIds(), c.ids);
        Strings created;
        int marked = 0;
        for (const std::string& call : component->calls) {
            // rfind with position 0 tests for the prefix only, and 7 is the length of "create ",
            // which leaves the bare diagram path.
            if (call.rfind("create ", 0) == 0)
                created.push_back(call.substr(7));
            marked += call == "deleteMarked";
        }
        EXPECT_EQ(created, c.created);
        if (c.ids.empty()) {
            // Checked for runs without messages only, as others may stop early. The component has
            // three configurations but two removals are expected, since Empty has no traces.
            EXPECT_EQ(marked, 2);
        }
    }
}

TEST_F(ExportTest, ProductExportOfAComponentWithoutConfigurations) {
    WithProduct();
    auto* bare = new ExportComponent("Bare", "P::A", "/QMX_Comp1");
    ASSERT_TRUE(root->InsertObject(nullptr, bare));
    root->ExportToVNP(bare, 0);
    // The same situation gives 25666 in the diagram command; each command has its own message.
    EXPECT_EQ(LoggedIds(), Ids{25684});
}

}  // namespace

namespace {

// The plain project root hands each trace to the model's writer, which answers 0 for a
// configuration without a traces document.
TEST_F(ProjectTest, ExportUsesTheModelsWriter) {
    // Built by hand, because the plain fixture has neither the scripted root nor the helpers of
    // ExportTest.
    auto* component = new QMXComponent("Comp", "P::A", "/QMX_Comp0");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    auto* configuration = new QMXConfiguration("Conf", "/QMX_Comp0/QMX_ConfConf");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    auto* testCase = new QMXTestCase();
    testCase->NAME = testCase->BROWSER_NAME = "a";
    testCase->TYPE = "State";
    testCase->TRACE_IDS = "trace1|";
    ASSERT_TRUE(root->InsertObject(configuration, testCase));
    root->ExportToSD(configuration);
    EXPECT_EQ(Logged(), (Strings{LoadMessage(25705), LoadMessage(25676)}));
}

}  // namespace
