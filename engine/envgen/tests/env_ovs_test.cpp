/*
 * Checks the writers that turn an interface into two program texts, Interface.ovs and Env.ovs, the
 * latter holding the environment thread. Each test starts from a copy of a small program in a new
 * folder, loaded and linked into the global OOVMSourceInfo, which the writers consult. The results
 * are compared with golden files, and telling instruction sequences are searched for in the text.
 * The last test closes the circle: it reads the written files back with the program and links
 * them. Program, error list and engine settings are shared by the whole process, so set-up puts
 * them in place and tear-down clears them.
 */
#include "env_ovs_writers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"

namespace {

const std::string kData = QMX_TEST_DATA;

// A file that cannot be opened gives an empty text, so a missing output shows up as a failed
// comparison, not as an error here. Binary mode keeps the line ends as they were written.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a text that begin with the prefix, in order.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // rfind with position 0 can match only at the start of the line: "OOSYMBOLIC" takes the line
    // OOSYMBOLICI, but not a line that has the word further on.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

class OvsWriters : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/env_ovs_XXXXXX";
        dir_ = mkdtemp(pattern);
        // The writers append their file names directly to the prefix, so the files here are
        // model.ovsInterface.ovs and model.ovsEnv.ovs.
        prefix_ = dir_ + "/model.ovs";
        program_ = dir_ + "/program.ovs";
        // The restricted interface writers rewrite the program file itself; working on a copy
        // keeps the test data as it is.
        std::filesystem::copy_file(kData + "/ovs_env.ovs", program_);
        engine_program_file_set(program_);
        engine_working_dir_set(dir_);  // the link's own files go there
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        OOVMSourceInfo::SOURCEFILEREADER(program_);
        OOVMSourceInfo::Link();
        // A fatal failure in SetUp keeps the test body from running on a half-loaded program,
        // while TearDown still runs. The message calls front() only when the list has an entry.
        ASSERT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
    }
    void TearDown() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        engine_program_file_set("");
        engine_working_dir_set("");
        std::filesystem::remove_all(dir_);
    }
    std::string env() const { return slurp(prefix_ + "Env.ovs"); }
    std::string interface() const { return slurp(prefix_ + "Interface.ovs"); }
    // Compares a written file with its golden file (QMX_UPDATE_GOLDEN=1 rewrites the golden file).
    static void expect_golden(const std::string& text, const std::string& golden) {
        const std::string path = kData + "/golden/" + golden;
        // The temporary stream is closed at the end of this statement, so the comparison below
        // already reads the new content and passes in an update run.
        if (std::getenv("QMX_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(text, slurp(path)) << golden;
    }
    static InterfaceDescription description() {
        InterfaceDescription d;
        env_read_interface_file(kData + "/ovs_env.QMX", d);
        return d;
    }

    std::string dir_;
    std::string prefix_;
    std::string program_;
};

TEST_F(OvsWriters, TimedAndUntimedThreadsFromTheClassLines) {
    const InterfaceClassLines classes{{"Door", {"evClose", "evOpen", "evNoCtor", "setLevel|x"}},
                                      {"Idle", {}},
                                      {"Lamp", {"evClose"}}};
    // Checked before the general writer is called, because that writer has to give the timed
    // thread for a program that schedules time-outs.
    EXPECT_EQ(env_program_uses_timeouts(), 1);  // Door::open schedules a time-out
    env_write_env_ovs(prefix_, &classes);
    expect_golden(interface(), "Interface.ovs");
    expect_golden(env(), "EnvTimed.ovs");
    // Door's two writable events take labels 1 and 2, Lamp's one event label 3; Idle has no block.
    EXPECT_EQ(lines_with(env(), "OOJMPZERO|next_"),
              (std::vector<std::string>{"OOJMPZERO|next_1", "OOJMPZERO|next_2", "OOJMPZERO|next_3"}));
    EXPECT_EQ(lines_with(env(), "OOLABEL|next_"),
              (std::vector<std::string>{"OOLABEL|next_1", "OOLABEL|next_2", "OOLABEL|next_3"}));
    // Only Door's class test has a later class to go on to: Idle has no block, and Lamp is the
    // last one.
    EXPECT_EQ(lines_with(env(), "OOJMPZERO|test_"), (std::vector<std::string>{"OOJMPZERO|test_Lamp"}));
    EXPECT_EQ(lines_with(env(), "OOSYMBOLIC"),
              (std::vector<std::string>{"OOSYMBOLICI", "OOSYMBOLICF", "OOSYMBOLICI"}));  // OOCHAR: integer

    env_write_env_ovs_untimed(prefix_, &classes);
    expect_golden(env(), "EnvUntimed.ovs");
    EXPECT_EQ(lines_with(env(), "OOCONSTI|1\n").size(), 0U);
    EXPECT_NE(env().find("OOCONSTI|1\nOONONDETI\nOOSTOREI|LOC_1"), std::string::npos);  // Lamp's single event
    // The caller decides on the untimed form: the list of time-outs stays out even though this
    // program schedules one.
    EXPECT_EQ(env().find("om_alltimeoutslist"), std::string::npos);
}

TEST_F(OvsWriters, EmptyInputAndPrefixes) {
    const InterfaceClassLines none;
    env_write_env_ovs_timed(prefix_, &none);
    const std::string timed = env();
    // Without classes nothing is written between the last store and the waiting loop.
    EXPECT_NE(timed.find("OOSTOREI|LOC_4\n\nOOLABEL|begin_waiting\n// resetting local vars"), std::string::npos);
    EXPECT_EQ(interface(), "// inserting interface ids\nFCTBEGIN|NORM|STATIC|OOVOID||insertinterfaceids||OOVOID\n"
                           "OORET\nFCTEND\n\nEND\n");
    // An empty map and a null pointer are both accepted. A prefix that ends in "/" gives the plain
    // file names Interface.ovs and Env.ovs.
    env_write_env_ovs_untimed(dir_ + "/", nullptr);
    EXPECT_NE(slurp(dir_ + "/Env.ovs").find("OOLABEL|while_1\nOOGETSTATICADR|om_allinterfaceobjects"),
              std::string::npos);
    env_write_env_ovs_timed(dir_ + "/missing/", &none);  // unwritable: nothing, no crash
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));
}

// Replaces the fixture's program, which would give 1, by one with two calls of schedTm that must
// not count: one in a member of Other, which names no base class, and one in the static function
// main. OMReactive is declared, so the answer 0 does not come from a missing class.
TEST_F(OvsWriters, TimeoutsCountOnlyInReactiveMembers) {
    OOVMSourceInfo::Reset();
    const std::string path = dir_ + "/free.ovs";
    std::ofstream(path) << "// free\nCLASSBEGIN|OMReactive\nCLASSEND\nCLASSBEGIN|Other\nFCT|NORM|MEMBER|OOVOID||f||OOVOID\n"
                           "CLASSEND\nFCTBEGIN|NORM|MEMBER|OOVOID||Other::f||OOVOID\n"
                           "OOCALLNONVIRTUAL|X|OOVOID||X::schedTm||OOINT\nOORET\nFCTEND\n"
                           "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOCALLNONVIRTUAL|X|OOVOID||X::schedTm||OOINT\n"
                           "OORET\nFCTEND\nEND\n";
    OOVMSourceInfo::SOURCEFILEREADER(path);
    EXPECT_EQ(env_program_uses_timeouts(), 0);
}

TEST_F(OvsWriters, FullThreadWithLimitsValuesStringsAndOperations) {
    const InterfaceDescription d = description();
    env_write_env_ovs_full(prefix_, &d);
    expect_golden(interface(), "InterfaceRestricted.ovs");
    expect_golden(env(), "EnvFull.ovs");
    const std::string text = env();
    // Bounds are pushed before their limit instruction, lower first.
    // The character parameter with the value list 7 is a choice of that value.
    EXPECT_NE(text.find("OOCONSTI|0\nOOSYMBOLICIDOWNLIMIT|0\nOOCONSTF|2.5\nOOSYMBOLICFUPLIMIT|2.5\nOOCONSTI|0\n"
                        "OOCONSTI|0\nOOSTOREI|LOC_5\nOOLABEL|nextval_0\nOOLOADI|LOC_5\nOOCONSTI|0\nOOIFEQI\nOOPOPI\n"
                        "OOCONSTI|7\nOOJMP|endchooseval_0\nOOLABEL|endchooseval_0\nOOCALLNONVIRTUAL|evOpen|"),
              std::string::npos);
    // Limits at both ends push 0, then 10, and repeat both as operands. The next parameter has two
    // values, so 2 is pushed for OONONDETI and the drawn index is kept in LOC_5 for the
    // comparisons. The one-value list above stores index 0 without a draw.
    EXPECT_NE(text.find("OOLOADI|LOC_4\nOOCONSTI|0\nOOCONSTI|10\nOOSYMBOLICIUPDOWNLIMIT|0|10\n"
                        "OOCONSTI|2\nOONONDETI\nOOSTOREI|LOC_5\nOOLABEL|nextval_1\n"),
              std::string::npos);
    // setLevel returns an integer that the thread has no use for; OOPOPI takes it off the stack
    // before the jump.
    EXPECT_NE(text.find("OOCALLNONVIRTUAL|Door|OOINT||Door::setLevel#l#||OOINT||Mode\nOOPOPI\nOOJMP|check_after_opcall"),
              std::string::npos);
    // Door: evOpen, evClose and setLevel (the event without constructor, the event with a class
    // parameter and the missing operation take no index).
    EXPECT_NE(text.find("OOJMPZERO|test_Lamp\nOOCONSTI|3\nOONONDETI"), std::string::npos);
    // Single string value "ab" of an OMString parameter: global 1, then two values of a character
    // pointer: globals 2 and 3; an empty value list is a plain symbolic value.
    EXPECT_NE(text.find("OOPOPI\nOOGETSTATIC|GLOBALOMSTR_1\nOOJMP|endchooseval_2"), std::string::npos);
    // Each character is stored by pushing its code, the array and the index: 97 ("a") at 0, 98
    // ("b") at 1, then the closing 0 at 2. That makes three elements, the length in the
    // declaration below.
    EXPECT_NE(text.find("OOCONSTI|97\nOOGETSTATICADR|GLOBALSTR_1\nOOCONSTI|0\nOOPUTARRAYC\nOOCONSTI|98\n"
                        "OOGETSTATICADR|GLOBALSTR_1\nOOCONSTI|1\nOOPUTARRAYC\nOOCONSTI|0\nOOGETSTATICADR|GLOBALSTR_1\n"
                        "OOCONSTI|2\nOOPUTARRAYC\n"),
              std::string::npos);
    EXPECT_NE(text.find("VAR|NORM|STATIC|GLOBALSTR_1|OOARRAY|3|OOCHAR\nVAR|NORM|STATIC|GLOBALOMSTR_1|OMString\n"),
              std::string::npos);
    EXPECT_NE(text.find("OOGETSTATICADR|GLOBALSTR_3\nOOJMP|endchooseval_3"), std::string::npos);
    EXPECT_NE(text.find("OOSYMBOLICI\nOOSYMBOLICF\nOOCONSTI|0\nOOSYMBOLICI\nOOCALLNONVIRTUAL|evOpen|"), std::string::npos);
}

TEST_F(OvsWriters, RestrictedInterfaceAndItsProgramPatch) {
    // Covers the cases of the patch: in a constructor the call goes before each OORETI and a bare
    // OORET stays; in a destructor it is the reverse. An OORETI outside a function and the class
    // Other, which the description lacks, are copied unchanged, and the text after END is dropped.
    std::ofstream(program_, std::ios::binary)
        << "// program\n"
           "FCTBEGIN|NORM|MEMBER|OOREF|Door||Door::Door||OOVOID\nOORETI\nOORET\nOORETI\nFCTEND\n"
           "OORETI\n"
           "FCTBEGIN|NORM|VIRT|OOVOID||Door::~DESTRUCTOR||OOVOID\nOORET\nOORETI\nOORET\nFCTEND\n"
           "FCTBEGIN|NORM|MEMBER|OOREF|Other||Other::Other||OOVOID\nOORETI\nFCTEND\n"
           "END\nafter the end\n";
    InterfaceDescription d;
    d.classObjects["Door"] = std::make_shared<InterfaceObjectSet>(InterfaceObjectSet{3, 1});
    d.classObjects["Idle"] = std::make_shared<InterfaceObjectSet>(InterfaceObjectSet{-1, 2});
    d.classObjects["None"] = std::make_shared<InterfaceObjectSet>();
    env_write_restricted_interface_entry(prefix_, &d);
    const std::string add = "OOLOADI|LOC_0\nOOCALLSTATIC|OOVOID||AddInterfaceObjs||OOINT\n";
    const std::string remove = "OOLOADI|LOC_0\nOOCALLSTATIC|OOVOID||RemoveInterfaceObjs||OOINT\n";
    EXPECT_EQ(slurp(program_),
              "// program\nFCTBEGIN|NORM|MEMBER|OOREF|Door||Door::Door||OOVOID\n" + add + "OORETI\nOORET\n" + add +
                  "OORETI\nFCTEND\nOORETI\nFCTBEGIN|NORM|VIRT|OOVOID||Door::~DESTRUCTOR||OOVOID\n" + remove +
                  "OORET\nOORETI\n" + remove + "OORET\nFCTEND\n"
                  "FCTBEGIN|NORM|MEMBER|OOREF|Other||Other::Other||OOVOID\nOORETI\nFCTEND\nEND\n");
    const std::string text = interface();
    // Idle has one line fewer than the others, and its object 2 is missing from the numbers below,
    // because -1 in its set stands for every object. The empty set of None is still a restriction,
    // with no number to allow. Door's {3, 1} comes out as 1, 3, since the set is ordered.
    EXPECT_EQ(lines_with(text, "OOCONSTT|"),
              (std::vector<std::string>{"OOCONSTT|Door", "OOCONSTT|Door", "OOCONSTT|Door", "OOCONSTT|Idle",
                                        "OOCONSTT|Idle", "OOCONSTT|None", "OOCONSTT|None", "OOCONSTT|None"}));
    EXPECT_EQ(lines_with(text, "OOCONSTI|"), (std::vector<std::string>{"OOCONSTI|1", "OOCONSTI|3"}));

    // Without END the copy ends at the end of the file; an empty description copies unchanged.
    std::ofstream(program_, std::ios::binary) << "// p\nOORETI";
    const InterfaceDescription empty;
    env_write_interface_ovs_restricted(prefix_, &empty);
    EXPECT_EQ(slurp(program_), "// p\nOORETI\nEND\n");
    EXPECT_EQ(interface(), "// inserting interface ids\nFCTBEGIN|NORM|STATIC|OOVOID||insertinterfaceids||OOVOID\n"
                           "OOLOCAL|OOINT\nOORET\nFCTEND\n\nEND\n");
    EXPECT_TRUE(errorcontainer_list().empty());
}

TEST_F(OvsWriters, FailedPatchLeavesTheProgramAndSaysSo) {
    const std::string before = slurp(program_);
    // Without write permission on the folder no new file can be created in it, while the program
    // can still be read. The permissions come back before the checks, and TearDown needs them to
    // remove the folder.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    InterfaceDescription d;
    d.classObjects["Door"] = std::make_shared<InterfaceObjectSet>();
    env_write_interface_ovs_restricted(prefix_, &d);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    EXPECT_EQ(slurp(program_), before);
    // Permission bits do not stop root, so the refusal and its message are expected only for other
    // users.
    if (::geteuid() != 0) {
        ASSERT_EQ(errorcontainer_list().size(), 1U);
        EXPECT_NE(errorcontainer_list()[0].find("cannot rewrite the program file"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(program_ + ".tmp"));
    }
}

}  // namespace

namespace {

// The written programs read and link with the model's program and the library stand-in without a
// message.
TEST_F(OvsWriters, WrittenProgramsLinkWithTheProgramAndTheLibraries) {
    InterfaceDescription d = description();
    d.classEntries.erase("Idle");  // a class the program lacks cannot be named
    d.classObjects.erase("Idle");
    const InterfaceClassLines classes{{"Door", {"evClose", "evOpen"}}, {"Lamp", {"evClose"}}};
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"timed", [&] { env_write_env_ovs_timed(prefix_, &classes); }},
        {"untimed", [&] { env_write_env_ovs_untimed(prefix_, &classes); }},
        {"full", [&] { env_write_env_ovs_full(prefix_, &d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two loads per case: the writer needs the linked program to work from, and the check
        // needs a clean start, or the program's definitions would be read on top of themselves.
        // The second load takes program_ from disk again, so it includes whatever the writer
        // changed there.
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        OOVMSourceInfo::SOURCEFILEREADER(program_);
        OOVMSourceInfo::Link();
        c.write();
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        for (const std::string& file : {kData + "/envlib.ovs", program_, prefix_ + "Interface.ovs", prefix_ + "Env.ovs"})
            OOVMSourceInfo::SOURCEFILEREADER(file);
        OOVMSourceInfo::Link();
        EXPECT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
        // A link without messages does not prove that a function was written, so the thread body
        // and the id function are looked up by return type, name and parameters.
        EXPECT_NE(OOVMSourceInfo::FindFunction("OOVOID||OMThreadEnv::Execute||OOVOID"), nullptr);
        EXPECT_NE(OOVMSourceInfo::FindFunction("OOVOID||insertinterfaceids||OOVOID"), nullptr);
    }
}

}  // namespace
