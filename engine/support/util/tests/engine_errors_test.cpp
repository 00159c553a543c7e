/*
 * Checks the process-wide list of error messages with its dump to a file, the builders of engine
 * paths and the splitter of qualified names. Messages enter through errorcontainer_add and are
 * read back from memory with errorcontainer_list or from disk after errorcontainer_dump, which
 * also writes the place that was set when a message was added. The list and the two engine folders
 * outlive a single test, so the fixture clears the list before and after its tests, and the path
 * test sets both folders before it builds a path. The splitter runs through a table of names.
 */
#include "engine_errors.h"
#include "error_position.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as written. A file that can't be opened also reads as "", so a
// check for an empty file needs a separate check that it exists.
std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ErrorContainer : public ::testing::Test {
protected:
    void SetUp() override {
        errorcontainer_clear();
        std::string templ = ::testing::TempDir() + "errc_XXXXXX";
        // mkdtemp replaces the XXXXXX inside templ itself, so dir_ can take the name only after
        // the call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        errorcontainer_clear();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(ErrorContainer, KeepsOrderAndDuplicatesUntilCleared) {
    errorcontainer_add("Wrong type definition: <X>");
    errorcontainer_add("b");
    errorcontainer_add("b");
    const std::vector<std::string> expected = {"Wrong type definition: <X>", "b", "b"};
    EXPECT_EQ(errorcontainer_list(), expected);
    errorcontainer_clear();
    EXPECT_TRUE(errorcontainer_list().empty());
}

TEST_F(ErrorContainer, DumpWritesEachMessageWithTwoLineEnds) {
    const fs::path empty = dir_ / "empty.txt";
    // The old content shows that a dump replaces the file, even when the list is empty and there
    // is nothing to write.
    std::ofstream(empty) << "old content";
    errorcontainer_dump(empty.string());
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(file_bytes(empty), "");

    errorcontainer_add("abc");
    errorcontainer_add("x%sy");  // no format interpretation
    errorcontainer_dump((dir_ / "one.txt").string());
    // The second dump must equal the first: dumping reads the list and leaves both messages in it.
    errorcontainer_dump((dir_ / "two.txt").string());
    EXPECT_EQ(file_bytes(dir_ / "one.txt"), "abc\n\nx%sy\n\n");
    EXPECT_EQ(file_bytes(dir_ / "two.txt"), "abc\n\nx%sy\n\n");
    EXPECT_EQ(errorcontainer_list().size(), 2u);
}

// A message added while a place is set is written with it; the list keeps the message alone, and
// a clear forgets the places with the messages.
TEST_F(ErrorContainer, DumpWritesThePlaceOfAMessage) {
    const std::string file = "/w/p.ovs";
    errorcontainer_add("before");
    errorcontainer_position_set(&file, 7);
    errorcontainer_add("Unknown command: OOFOO");
    errorcontainer_position_set(nullptr, 0);
    errorcontainer_add("after");
    const std::vector<std::string> expected = {"before", "Unknown command: OOFOO", "after"};
    EXPECT_EQ(errorcontainer_list(), expected);
    errorcontainer_dump((dir_ / "placed.txt").string());
    EXPECT_EQ(file_bytes(dir_ / "placed.txt"), "before\n\nUnknown command: OOFOO (line 7 of /w/p.ovs)\n\nafter\n\n");
    errorcontainer_clear();
    errorcontainer_add("again");
    errorcontainer_dump((dir_ / "again.txt").string());
    EXPECT_EQ(file_bytes(dir_ / "again.txt"), "again\n\n");
}

TEST_F(ErrorContainer, DumpToUnopenableFileAddsAMessage) {
    errorcontainer_add("first");
    // The parent folder "missing" is never created, so the open fails. The failure is reported
    // through the list itself, behind the message already there.
    const std::string bad = (dir_ / "missing" / "anaerrors.txt").string();
    errorcontainer_dump(bad);
    // An assertion that stops the test, since the next line indexes element 1.
    ASSERT_EQ(errorcontainer_list().size(), 2u);
    EXPECT_EQ(errorcontainer_list()[1], "ERRORCONTAINER: can't open file <" + bad + ">");
    EXPECT_FALSE(fs::exists(bad));
}

TEST(EnginePaths, JoinFoldersAndFixedNames) {
    // One folder comes without a closing "/" and the other with it; the paths below must have
    // exactly one separator in both cases.
    engine_working_dir_set("/w/run");
    engine_install_dir_set("/opt/qmx/");
    struct Case { std::string got; const char* want; };
    // The paths are built while this table is initialised, so both folders must be set before it.
    const Case cases[] = {
        {anaerrors_path(), "/w/run/anaerrors.txt"},
        {functions_path(), "/w/run/functions.txt"},
        {classes_path(), "/w/run/classes.txt"},
        {compileerrors_path(), "/w/run/compileerrors.txt"},
        {typeerrors_path(), "/w/run/typeerrors.txt"},
        {types_path(), "/w/run/types.txt"},
        {typecasts_path(), "/w/run/typecasts.txt"},
        {conf_ovm_path(), "/opt/qmx/conf.ovm"},
        {symtab_path(), "/opt/qmx/symtab"},
        {stdlib_ovs_path(), "/opt/qmx/stdlib.ovs"},
        {omvex_ovs_path(), "/opt/qmx/omvex.ovs"},
        {osmain_ovs_path(), "/opt/qmx/osmain.ovs"},
        {osthreadmain_ovs_path(), "/opt/qmx/osthreadmain.ovs"},
        {emptymain_ovs_path(), "/opt/qmx/emptymain.ovs"},
        {program_ovs_path("Model"), "/w/run/Model.ovs"},
        // Appended directly: a folder with its separator, or a program's full file name.
        {env_ovs_path("/w/out/"), "/w/out/Env.ovs"},
        {interface_ovs_path("/w/out/"), "/w/out/Interface.ovs"},
        {env_ovs_path("/w/Model.ovs"), "/w/Model.ovsEnv.ovs"},
        {interface_ovs_path(""), "Interface.ovs"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // The getters give the folders back as they were set: the separator is added for a path, not
    // to the stored folder.
    EXPECT_EQ(engine_working_dir(), "/w/run");
    EXPECT_EQ(engine_install_dir(), "/opt/qmx/");

    // An unset folder gives paths relative to the current directory, never the file-system root.
    engine_working_dir_set("");
    EXPECT_EQ(anaerrors_path(), "anaerrors.txt");
    engine_install_dir_set("");
}

TEST(SplitQualifiedName, ScopeAndMember) {
    struct Case { const char* name; const char* scope; const char* member; };
    // The cut is the last "::" outside angle brackets. A single ":" matters only behind such a
    // cut: "Outer::VIRTUAL:Base" first gives "Outer" and "VIRTUAL:Base", then the member shrinks
    // to "Base", while "a:b" has no scope and stays whole.
    const Case cases[] = {
        {"A::B::f", "A::B", "f"},
        {"f", "", "f"},
        {"", "", ""},
        {"a:b", "", "a:b"},                        // single ':' only
        {"vector<A::B>", "", "vector<A::B>"},      // only "::" inside brackets
        {"ns::C<int>::f", "ns::C<int>", "f"},
        {"C<A::B>::f", "C<A::B>", "f"},            // a later "::" after the brackets splits
        {"map<A::B,C::D>", "", "map<A::B,C::D>"},
        {"Outer::VIRTUAL:Base", "Outer", "Base"},  // member after the last ':'
        {"A::", "A", ""},
    };
    for (const Case& c : cases) {
        // Starting from "junk" shows that both outputs are written even when the result is empty,
        // as for "".
        std::string scope = "junk", member = "junk";
        split_qualified_name(c.name, scope, member);
        EXPECT_EQ(scope, c.scope) << c.name;
        EXPECT_EQ(member, c.member) << c.name;
    }
}

}  // namespace
