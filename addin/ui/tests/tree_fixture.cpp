/*
 * Builds the surroundings for tests of the project tree: a temporary folder, a simulated window
 * system and a project root registered with the global application object. MakeProject fills that
 * root with a component and two contrasting configurations, partly as objects and partly as
 * statement files on disk. OpenFrame then puts the main dialog over the same root, and tests reach
 * its tree by a path of texts or as a text dump, which MatchesGolden compares with a stored file.
 * The application object is shared by all tests, so tear-down has to take the root out of it
 * again.
 */
#include "tree_fixture.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXErrorHandler.h"
#include "QMXMessageLog.h"
#include "ui_dump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void TreeTest::SetUp() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "qmx_tree_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base = pattern;
    data = base + "/Shop_QMX";
    fs::create_directories(data);
    clockScope_ = std::make_unique<qmxwin::ScopedClock>(&clock_);
    windows_ = std::make_unique<qmxui::WindowSystemScope>();
    qmxui::set_instant(true);
    host.set_text("Rhapsody");
    host.move(qmxui::Rect{0, 0, 1280, 1024});
    responderScope_ = std::make_unique<qmxui::ScopedResponder>(&user);
    // The tests run without a host interface behind the tree.
    SetRhapsodyInterface(nullptr);
    SetUserInteractionLevel(0);
    // Leaves Logged with messages of the current test alone.
    ClearMessageLog();
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetWorkingDir(data);
    app->SetProjectDir(base + "/");
    // The fixture owns the root; root and the application object hold plain pointers to it.
    ownedRoot_ = std::make_unique<QMXMain>();
    root = ownedRoot_.get();
    app->SetQMXMain(root);
}

void TreeTest::TearDown() {
    // The frame goes first, while the root it was built on and the window system still exist.
    frame.reset();
    // Cleared before the root is deleted, so that the application object is not left with a
    // dangling pointer.
    GetQMXApp()->SetQMXMain(nullptr);
    ownedRoot_.reset();
    SetUserInteractionLevel(1);
    responderScope_.reset();
    windows_.reset();
    clockScope_.reset();
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not end the test
    // program.
    fs::remove_all(base, ec);
}

LocatingTestCase* TreeTest::AddTestCase(QMXConfiguration* configuration, const std::string& type,
                                        const std::string& status, const std::string& context,
                                        const std::string& name, const std::string& key,
                                        const std::string& instance) {
    auto* testCase = new LocatingTestCase();
    testCase->NAME = name;
    testCase->TYPE = type;
    testCase->STATUS = status;
    testCase->CONTEXT_KEY = context;
    // Context keys read "Kind|qualified name"; the name is what the tree shows.
    const std::size_t bar = context.find('|');
    // "Class|a::b::C" gives "a::b::C" here and "C" below. "State|a::b::C|on" is cut at its first
    // bar and gives "a::b::C|on", then "C|on". "GlobalFunction" has no bar and stays whole, with
    // an empty inner name.
    testCase->CONTEXT_BROWSER_NAME = bar == std::string::npos ? context : context.substr(bar + 1);
    const std::size_t colons = testCase->CONTEXT_BROWSER_NAME.rfind("::");
    testCase->CONTEXT_BROWSER_NAME_IN =
        colons == std::string::npos ? std::string() : testCase->CONTEXT_BROWSER_NAME.substr(colons + 2);
    testCase->BROWSER_NAME = "~" + name;
    testCase->BROWSER_NAME_IN = name;
    testCase->KEY = key;
    testCase->COVERED_ENTITY_KEY = key;
    testCase->INST_NUM = instance;
    testCase->BMP_NUM = 13;
    // A failed insertion marks the test as failed but does not stop it; the pointer is returned
    // either way.
    EXPECT_TRUE(root->InsertObject(configuration, testCase));
    return testCase;
}

// Reached statements go to stms2.QMX and unreached ones to stms.QMX. Each stream is a temporary
// that closes at the end of its statement, so both files are complete on return.
void TreeTest::WriteStatements(QMXConfiguration* configuration, const std::string& reached,
                               const std::string& unreached) {
    const std::string folder = configuration->GetDataFolder();
    fs::create_directories(folder);
    std::ofstream(folder + "/stms2.QMX") << reached;
    std::ofstream(folder + "/stms.QMX") << unreached;
}

void TreeTest::MakeProject() {
    component = new ListComponent("Comp", "P::A", "/QMX_Comp0/.");
    const std::uint64_t componentFigures[6] = {8, 4, 4, 1, 3, 2};
    // std::copy does not check the target, so goalStatistics must have room for all six figures.
    std::copy(std::begin(componentFigures), std::end(componentFigures), component->goalStatistics);
    ASSERT_TRUE(root->InsertObject(nullptr, component));

    confA = new QMXConfiguration("A", "/QMX_Comp0/QMX_Conf0");
    confA->CODE_COVERAGE = true;
    confA->SHOW_STM = true;
    const std::uint64_t figures[6] = {5, 4, 3, 2, 10, 10};
    std::copy(std::begin(figures), std::end(figures), confA->goalStatistics);
    ASSERT_TRUE(root->InsertObject(component, confA));
    AddTestCase(confA, "Operation", "solved", "Class|a::b::C", "run", "Op|a::b::C::run", "2");
    // Shares its key with the test case before it, so one operation has two goals with different
    // results.
    AddTestCase(confA, "Operation", "notsolved", "Class|a::b::C", "run2", "Op|a::b::C::run", "2");
    AddTestCase(confA, "State", "notsolved", "Class|a::b::C", "on", "State|a::b::C|on|-1", "-1");
    AddTestCase(confA, "Transition", "partsolved", "Class|a::b::C", "t1", "Transition|a::b::C|t1|-1", "");
    AddTestCase(confA, "Event", "solved", "Event|P", "evGo", "Event|P|evGo");
    AddTestCase(confA, "GlobalFunction", "unknown", "GlobalFunction", "main", "Global|main");
    AddTestCase(confA, "Code", "solved", "State|a::b::C|on", "if (x)", "Code|1");
    // No object in this project has the context "Missing|m", which gives the tree a goal without a
    // known parent.
    AddTestCase(confA, "Code", "partsolved", "Missing|m", "lost", "Code|2");
    WriteStatements(confA,
                    "10|src/C.cpp|x = 1;||State|a::b::C|on||r\n"
                    "9|src/C.cpp|y = 2;||State|a::b::C|on||r\n",
                    "11|src/C.cpp|z = 3;||Op|a::b::C::run\n"
                    "12|src/D.cpp|w();||Nowhere\n");

    // Differs from the first configuration in its flat view and in having code coverage off while
    // statements are still shown.
    confB = new QMXConfiguration("B", "/QMX_Comp0/QMX_Conf1");
    confB->FLAT_VIEW = true;
    confB->CODE_COVERAGE = false;
    confB->SHOW_STM = true;
    ASSERT_TRUE(root->InsertObject(component, confB));
    AddTestCase(confB, "Operation", "solved", "Class|a::b::C", "runB", "Op|B", "2");
    AddTestCase(confB, "Code", "notsolved", "Op|B", "codeB", "Code|B");
    AddTestCase(confB, "State", "other", "Class|a::b::C", "offB", "State|B|-1");
    // The empty text still creates stms.QMX, so the file is present with no lines in it.
    WriteStatements(confB, "5|src/C.cpp|q;||Nowhere||r\n", "");

    // The component's statements are set directly as lists and do not pass through files.
    component->reached = {"20|src/C.cpp|c1;||Op|a::b::C::run||r"};
    component->unreached = {"21|src/C.cpp|c2;||State|a::b::C|on"};
}

void TreeTest::OpenFrame(int width, int menuResource) {
    frame = std::make_unique<QMXMainDlg>(root);
    // The rectangle holds edges, not sizes: a width of 800 gives a right edge of 900, and the
    // height is fixed at 600.
    frame->Create(&host, qmxui::Rect{100, 100, 100 + width, 700}, menuResource);
    frame->show();
}

// "A/b" becomes the texts "A" and "b", looked up level by level. There is no escape, so an item
// whose own text contains a slash cannot be named.
qmxui::TreeItem TreeTest::Item(const std::string& path) {
    std::vector<std::string> texts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            texts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    texts.push_back(cur);
    return Tree().find_path(texts);
}

std::string TreeTest::TreeDump() {
    qmxui::DumpOptions options;
    // Positions are left out, so the dump depends on content and not on layout.
    options.geometry = false;
    options.format_data = &QMXBrowserView::DescribeItemData;
    std::string out;
    Tree().dump_content(out, "", options);
    return out;
}

std::vector<std::string> TreeTest::Logged() const {
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    std::vector<std::string> texts;
    for (const auto& r : records)
        texts.push_back(r->GetText());
    return texts;
}

namespace {

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& file, const std::string& actual) {
    const std::string path = std::string(QMX_TEST_DATA) + "/" + file;
    const char* update = std::getenv("QMX_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the stored file, and the comparison then counts as passed
    // without being made.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    // Binary mode keeps line endings as they are, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    if (golden.str() == actual)
        return ::testing::AssertionSuccess();
    const std::vector<std::string> want = LinesOf(golden.str());
    const std::vector<std::string> got = LinesOf(actual);
    auto failure = ::testing::AssertionFailure();
    failure << file << " differs:\n";
    // Lines are paired by position, not aligned, so one inserted line can make all those after it
    // differ. With three wanted lines and two received, the last pass has no received line and
    // prints just the "- " entry.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w != nullptr && g != nullptr && *w == *g)
            continue;
        if (w != nullptr)
            failure << "- " << *w << "\n";
        if (g != nullptr)
            failure << "+ " << *g << "\n";
    }
    return failure;
}
