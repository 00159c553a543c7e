/*
 * Checks the analyses that work on a loaded program: which events are left for the environment to
 * send, which functions call, read or write what, which of them are selected as relevant, and
 * which marker files belong to program classes. Each test loads a small program from a text or a
 * fixture file, runs one analysis and compares its maps, its tables or the file it writes. The
 * program, the error list, the options and the relevance tables are global, so a load must come
 * before its analysis, and env_compute_relevance before the tables are read or functions are
 * selected.
 */
#include "env_program_analysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "sarnol_options.h"

namespace {

const std::string kData = QMX_TEST_DATA;

// Gives each test a folder of its own and an empty program. The global state is reset both before
// and after a test, so neither an earlier test nor one that stopped at a failed assertion leaks
// into the next.
class ProgramAnalysis : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/env_analysis_XXXXXX";
        dir_ = mkdtemp(pattern);
        // The selection writes relfuncs.txt into this folder, where the tests read it back.
        sarnol_options.workingDir = dir_;
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
    }
    void TearDown() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        sarnol_options.workingDir.clear();
        std::filesystem::remove_all(dir_);
    }
    void load_text(const std::string& text) {
        const std::string path = dir_ + "/program.ovs";
        // The temporary stream closes at the end of this statement, so the text is completely on
        // disk before load_file reads it.
        std::ofstream(path, std::ios::binary) << "// program\n" << text;
        load_file(path);
    }
    static void load_file(const std::string& path) {
        OOVMSourceInfo::SOURCEFILEREADER(path);
        OOVMSourceInfo::Link();
        // A failed ASSERT returns from this helper only; the calling test runs on with whatever
        // was loaded.
        ASSERT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
    }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

/* ---- Derived interface description ---- */

TEST_F(ProgramAnalysis, DerivedDescriptionListsTheEventsThatOnlyTheEnvironmentSends) {
    load_file(kData + "/derive.ovs");
    std::map<std::string, int32_t> ids;
    std::map<int32_t, std::string> names;
    env_collect_event_ids(ids, names);
    // The last store into lId wins; no store, no id; the framework's own events are never events.
    EXPECT_EQ(ids, (std::map<std::string, int32_t>{{"evStart", 11}, {"evStop", 12}}));

    std::map<std::string, std::set<int32_t>> sent;
    // Needs the ids collected above: the result names events by number, here 12 for evStop.
    env_collect_sent_events(ids, sent);
    // Sent after a cast to the base Ctrl: Ctrl and its derived Controller; the OONEW without a
    // cast before it sends nothing.
    EXPECT_EQ(sent, (std::map<std::string, std::set<int32_t>>{{"Controller", {12}}, {"Ctrl", {12}}}));

    const std::string out = dir_ + "/Derived.QMX";
    env_write_derived_interface(out);
    // Nothing in the program sends evStart, so both classes list it. evStop is missing under
    // Controller because 12 is in that class's sent set, and stays under Lamp, which has no such
    // set.
    EXPECT_EQ(slurp(out),
              "CLASSBEGIN\nController\nevStart\nCLASSEND\n"
              "CLASSBEGIN\nLamp\nevStart\nevStop\nCLASSEND\n"
              "END\n");

    // Fills the global map from id to name that the next line reads; at() would throw if 11 were
    // not entered.
    env_fill_event_maps();
    EXPECT_EQ(env_event_names_by_id.at(11), "evStart");
}

TEST_F(ProgramAnalysis, DerivedDescriptionOfAProgramWithoutReactiveClassesIsJustEnd) {
    load_text("FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOORET\nFCTEND\nEND\n");
    const std::string out = dir_ + "/Derived.QMX";
    env_write_derived_interface(out);
    EXPECT_EQ(slurp(out), "END\n");
    env_write_derived_interface(dir_ + "/missing/Derived.QMX");  // not writable: nothing happens
}

TEST_F(ProgramAnalysis, ClassEntrySignaturesAreCalledMembersOfTheClassAndItsDispatch) {
    load_file(kData + "/derive.ovs");
    EXPECT_EQ(env_class_entry_signatures("Controller"),
              (std::set<std::string>{"OOINT||Controller::rootState_dispatchEvent||OOINT",
                                     "OOVOID||Controller::stop#s#||OOINT"}));
    EXPECT_TRUE(env_class_entry_signatures("Nobody").empty());
}

/* ---- Relevance ---- */

// Functions in signature order (so numbered): A::set 1, A::v 2, B::v 3, c1 4, c2 5, c3 6, loop 7,
// m1 8, m2 9, main 10, vcall 11.
const char kCalls[] =
    "CLASSBEGIN|A\nVAR|NORM|MEMBER|x|OOINT\nVAR|NORM|MEMBER|d|OODOUBLE\n"
    "FCT|NORM|MEMBER|OOVOID||set||OOVOID\nFCT|NORM|VIRT|OOVOID||v||OOVOID\n"
    "CONS|NORM|MEMBER|OOREF|A||A||OOVOID\nCLASSEND\n"
    "CLASSBEGIN|B\nSCLASS|A\nFCT|NORM|VIRT|OOVOID||v||OOVOID\nCLASSEND\n"
    "FCTBEGIN|NORM|MEMBER|OOREF|A||A::A||OOVOID\nOORETREF\nFCTEND\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||A::set||OOVOID\nOOLOADI|LOC_0\nOOGETADR|A|x\nOOLOADI|LOC_0\nOOGETD|A|d\n"
    "OOLOADI|LOC_0\nOOPUTD|A|d\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||A::v||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||B::v||OOVOID\nOOLOADI|LOC_0\nOOCALLNONVIRTUAL|A|OOVOID||A::set||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||c1||OOVOID\nOOCALLSTATIC|OOVOID||c2||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||c2||OOVOID\nOOCALLSTATIC|OOVOID||c3||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||c3||OOVOID\nOOCONSTI|1\nOOCONSTI|0\nOOPUTI|A|x\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||loop||OOVOID\nOOCALLSTATIC|OOVOID||loop||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||m1||OOVOID\nOOCALLSTATIC|OOVOID||m2||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||m2||OOVOID\nOOCALLSTATIC|OOVOID||m1||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOCALLSTATIC|OOVOID||c3||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||vcall||OOVOID\nOOLOCAL|OOREF|A\nOOLOADI|LOC_0\n"
    "OOCALLVIRTUAL|A|OOVOID||v||OOVOID\nOORET\nFCTEND\nEND\n";

// Turns a signature into the function's number, by which the relevance tables are keyed, so that
// the tests need not spell out numbers.
int32_t num(const char* signature) { return OOVMSourceInfo::GetFunctionIndex(signature); }

// Reads one row of a relevance table as a plain vector, whether the table stores vectors or
// function sets.
template <typename Table>
std::vector<int32_t> entry(const Table& table, int32_t f) {
    const auto it = table.find(f);
    // The value -99 keeps a function without a row apart from one whose row is empty; the tables
    // use both, and the tests tell them apart.
    if (it == table.end()) return {-99};  // no entry
    if constexpr (std::is_same_v<typename Table::mapped_type, EnvFunctionSet>) return it->second.elements();
    else return it->second;
}

TEST_F(ProgramAnalysis, RelevanceTablesCloseCallsOverTheCallGraph) {
    load_text(kCalls);
    env_compute_relevance();
    const EnvRelevanceTables& t = env_relevance_tables();
    const int32_t c1 = num("OOVOID||c1||OOVOID"), c2 = num("OOVOID||c2||OOVOID"), c3 = num("OOVOID||c3||OOVOID");
    const int32_t main = num("OOVOID||main||OOVOID");
    const int32_t set = num("OOVOID||A::set||OOVOID"), av = num("OOVOID||A::v||OOVOID"), bv = num("OOVOID||B::v||OOVOID");
    const int32_t loop = num("OOVOID||loop||OOVOID"), m1 = num("OOVOID||m1||OOVOID"), m2 = num("OOVOID||m2||OOVOID");
    const int32_t vcall = num("OOVOID||vcall||OOVOID");
    // A member's key is 10000 times its class index plus its index in the class. The latter is
    // taken from the operand of "OOPUTI|A|x", the third instruction of c3 after two constants,
    // hence body[2]. With class 2 and operand 5 the key would be 20005.
    const int32_t x = 10000 * OOVMSourceInfo::GetClassIndex("A") + OOVMSourceInfo::FindFunction("OOVOID||c3||OOVOID")->body[2]->i;
    const int32_t none = -99;
    using V = std::vector<int32_t>;

    // The chain c1 -> c2 -> c3, where c3 writes A::x.
    EXPECT_EQ(entry(t.directCallees, c1), V{c2});
    // A function that calls nothing still has a row, an empty one, unlike a function without
    // callers, which has no row in the caller tables.
    EXPECT_EQ(entry(t.directCallees, c3), V{});
    EXPECT_EQ(entry(t.reachableFunctions, c1), (V{c2, c3}));
    EXPECT_EQ(entry(t.reachableFunctions, c3), V{});
    // c2 and main call c3 directly, and c1 reaches it through c2.
    EXPECT_EQ(entry(t.reachingFunctions, c3), (V{c1, c2, main}));
    // The row of direct callers holds c3 itself beside c2 and main, although c3 has no call to
    // itself; the reaching functions above leave it out.
    EXPECT_EQ(entry(t.directCallers, c3), (V{c2, c3, main}));
    EXPECT_EQ(entry(t.callerClasses, c3), V{0});  // free callers
    // Only c3 contains the store; c1 and c2 get x through the calls they make.
    for (int32_t f : {c1, c2, c3}) EXPECT_EQ(entry(t.transitiveWrites, f), V{x});
    for (const auto* table : {&t.callerClasses, &t.directCallers, &t.reachingClasses}) EXPECT_EQ(entry(*table, c1), V{none});
    EXPECT_EQ(entry(t.reachingFunctions, c1), V{none});

    // Cycles end and include themselves.
    EXPECT_EQ(entry(t.reachableFunctions, loop), V{loop});
    // A function enters its own reachable and reaching sets only through a cycle, here a direct
    // call to itself, below the pair m1 and m2.
    EXPECT_EQ(entry(t.reachingFunctions, loop), V{loop});
    EXPECT_EQ(entry(t.reachableFunctions, m1), (V{m1, m2}));
    EXPECT_EQ(entry(t.reachingFunctions, m2), (V{m1, m2}));

    // A member caller contributes its class; OOGETADR reads, double accesses count nothing.
    EXPECT_EQ(entry(t.callerClasses, set), V{OOVMSourceInfo::GetClassIndex("B")});
    // A::set takes the address of x, which counts as a read and not as a write. Its load and store
    // of the double member d leave no key in either table.
    EXPECT_EQ(entry(t.transitiveReads, set), V{x});
    EXPECT_EQ(entry(t.transitiveWrites, set), V{});
    // B::v touches no member itself; the read comes from its non-virtual call of A::set.
    EXPECT_EQ(entry(t.transitiveReads, bv), V{x});

    // A virtual call reaches only the function it names, not the override.
    EXPECT_EQ(entry(t.reachableFunctions, vcall), V{av});
    // vcall names A::v, so B::v has no caller at all and its row is absent, which the pointer
    // lookups below report as null.
    EXPECT_EQ(entry(t.reachingFunctions, bv), V{none});
    ASSERT_NE(env_caller_classes_of(av), nullptr);
    EXPECT_EQ(env_caller_classes_of(bv), nullptr);
    EXPECT_EQ(env_reaching_classes_of(c1), nullptr);
    ASSERT_NE(env_reaching_functions_of(c3), nullptr);

    std::set<int32_t> s;
    env_collect_reachable(c1, s);
    // The start function is not part of its own result unless a cycle leads back to it.
    EXPECT_EQ(s, (std::set<int32_t>{c2, c3}));
    s.clear();
    env_collect_callers(c3, s);
    // Here the start function c3 is in the result, in contrast to env_collect_reachable.
    EXPECT_EQ(s, (std::set<int32_t>{c1, c2, c3, main}));

    // Selection: roots the program has, named functions, the class's constructors, and the writers
    // and readers of the member set.
    env_select_relevant_functions({}, "", {}, {});
    // The flag count is one more than the number of functions with a row; without a program it is
    // 1.
    ASSERT_EQ(env_relevant_function_count(), t.transitiveWrites.size() + 1);
    // With nothing asked for, main is still selected, as a root.
    EXPECT_EQ(slurp(dir_ + "/relfuncs.txt"), "OOVOID||main||OOVOID\n");
    // The key x brings its readers A::set and B::v and its writers c1, c2, c3 and main; class A
    // brings its constructor; m1 comes by name. Selecting m1 does not pull in its callee m2, and
    // the name that the program lacks adds nothing.
    env_select_relevant_functions({x}, "A", {"OOVOID||m1||OOVOID"}, {"unknown"});
    EXPECT_EQ(slurp(dir_ + "/relfuncs.txt"),
              "OOREF|A||A::A||OOVOID\nOOVOID||A::set||OOVOID\nOOVOID||B::v||OOVOID\nOOVOID||c1||OOVOID\n"
              "OOVOID||c2||OOVOID\nOOVOID||c3||OOVOID\nOOVOID||m1||OOVOID\nOOVOID||main||OOVOID\n");
    EXPECT_EQ(relevantFunctionFlags[loop], 0);
}

TEST_F(ProgramAnalysis, RelevanceOfASecondProgramIgnoresTheFirst) {
    // Writes the tables out as text, so that two runs can be compared after the global tables have
    // been overwritten. Of the function summaries only their number goes in.
    const auto snapshot = [] {
        const EnvRelevanceTables& t = env_relevance_tables();
        std::ostringstream s;
        for (const auto* table : {&t.directCallees, &t.callerClasses, &t.directCallers, &t.reachingClasses,
                                  &t.transitiveWrites, &t.transitiveReads})
            for (const auto& [f, v] : *table) {
                s << f << ':';
                for (int32_t e : v) s << e << ',';
                s << ';';
            }
        for (const auto* table : {&t.reachableFunctions, &t.reachingFunctions})
            for (const auto& [f, v] : *table) {
                s << f << ':';
                for (int32_t e : v.elements()) s << e << ',';
                s << ';';
            }
        s << t.functionSummaries.size();
        return s.str();
    };
    const char kSmall[] =
        "FCTBEGIN|NORM|STATIC|OOVOID||a||OOVOID\nOOCALLSTATIC|OOVOID||b||OOVOID\nOORET\nFCTEND\n"
        "FCTBEGIN|NORM|STATIC|OOVOID||b||OOVOID\nOORET\nFCTEND\nEND\n";
    load_text(kSmall);
    env_compute_relevance();
    const std::string alone = snapshot();
    OOVMSourceInfo::Reset();
    // The larger program in between has functions, members and cycles that the small one lacks, so
    // any row left over from it would change the second snapshot.
    load_text(kCalls);
    env_compute_relevance();
    OOVMSourceInfo::Reset();
    load_text(kSmall);
    env_compute_relevance();
    EXPECT_EQ(snapshot(), alone);
}

TEST_F(ProgramAnalysis, SelectionBeforeAnyRunMarksNothing) {
    // No program is loaded here, so the tables are empty and neither the member key, the class nor
    // the name main can match anything.
    env_compute_relevance();
    env_select_relevant_functions({1}, "A", {"OOVOID||main||OOVOID"}, {});
    EXPECT_EQ(env_relevant_function_count(), 1U);
    EXPECT_EQ(relevantFunctionFlags[0], 0);
}

/* ---- Markers ---- */

TEST_F(ProgramAnalysis, MarkersOfProgramClassesInByteOrder) {
    load_text("CLASSBEGIN|A\nCLASSEND\nCLASSBEGIN|AB\nCLASSEND\nCLASSBEGIN|C\nCLASSEND\nCLASSBEGIN|D\nCLASSEND\nEND\n");
    std::set<std::string> found{"kept"};
    env_find_asg_files(dir_, found);
    // The search adds to the caller's set and does not clear it, so the earlier entry survives.
    EXPECT_EQ(found, std::set<std::string>{"kept"});  // no markers
    for (const char* name : {"Aasg", "ABasg", "Casg", "Xasg"}) std::ofstream(dir_ + "/" + name);  // X: no class
    // A folder whose name merely begins like the marker of D must not count as one.
    std::filesystem::create_directory(dir_ + "/Dasg.d");
    // An unreadable marker is not reported. Root can read it whatever its permissions, so both
    // this step and the expected set depend on the effective user.
    if (::geteuid() != 0) std::filesystem::permissions(dir_ + "/Casg", std::filesystem::perms::none);
    found.clear();
    env_find_asg_files(dir_, found);
    std::set<std::string> expected{dir_ + "/ABasg", dir_ + "/Aasg"};
    if (::geteuid() == 0) expected.insert(dir_ + "/Casg");
    EXPECT_EQ(found, expected);
    // "B" sorts before "a" in byte order, so ABasg comes before Aasg, although class A sorts
    // before AB.
    EXPECT_EQ(*found.begin(), dir_ + "/ABasg");
}

}  // namespace
