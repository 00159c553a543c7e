/*
 * Checks the rewrite that puts a registration call before the returns of constructors and
 * destructors in a program text. A test writes such a text to program_, patches it with a
 * description that carries class names and empty lists, then compares the file's bytes, looks for
 * a leftover ".tmp" copy and reads the error container. The last test goes further and links the
 * patched text, so that the inserted call is judged by the function it resolves to. The error
 * container, file faults, program file option and source tables outlive a test, which is why they
 * are reset around it.
 */
#include "env_program_patch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "marker_codes.h"
#include "win_file.h"

namespace {

// The text after "OOCALLSTATIC|" is the callee's full signature, and the link test looks up the
// same text with GetFunctionIndex, so both must agree to the letter.
const std::string kAdd =
    "OOLOADI|LOC_0\n"
    "OOCALLSTATIC|OOVOID||checkInterfaceAdd#\";;checkInterfaceAdd\".\"void\".*\"void\"#||OOREF|OOVOID\n";
const std::string kRemove =
    "OOLOADI|LOC_0\n"
    "OOCALLSTATIC|OOVOID||checkInterfaceRemove#\";;checkInterfaceRemove\".\"void\".*\"void\"#||OOREF|OOVOID\n";

class ProgramPatch : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests count the entries of the error container, so one left by an earlier test would
        // break them.
        errorcontainer_clear();
        // mkdtemp writes the chosen name over the X's, which takes a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/env_patch_XXXXXX";
        dir_ = mkdtemp(pattern);
        // This sets the path and creates no file; the missing-program test relies on that.
        program_ = dir_ + "/ovs.QMX";
    }
    // Runs after a failed ASSERT too, so a fault or program path set in a test body does not reach
    // the next test.
    void TearDown() override {
        qmxwin::clear_file_faults();
        errorcontainer_clear();
        engine_program_file_set("");
        std::filesystem::remove_all(dir_);
    }

    // Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
    // statement, so the bytes are in the file before the patch opens it.
    void write(const std::string& bytes) const { std::ofstream(program_, std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(program_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Both maps get an entry per name with an empty but non-null object; no names give a
    // description without classes.
    static InterfaceDescription classes(const std::vector<std::string>& names) {
        InterfaceDescription d;
        for (const std::string& n : names) {
            d.classEntries[n] = std::make_shared<InterfaceEntryList>();
            d.classObjects[n] = std::make_shared<InterfaceObjectSet>();
        }
        return d;
    }

    std::string dir_;
    std::string program_;
};

struct PatchCase {
    const char* what;
    std::vector<std::string> classes;
    std::string input;
    std::string expected;
    // How often the patch is applied to the same file before the result is compared.
    int runs = 1;
};

TEST_F(ProgramPatch, InsertsPairsBeforeTheReturnsOfInterfaceConstructorsAndDestructors) {
    // One return sits behind a jump, one follows a label and one can't be reached, so the count of
    // pairs shows that insertion goes by line and not by control flow.
    const std::string ctor3 =
        "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#\";;A;;A\".\"void\"#||OOVOID\n"
        "OOJMPIF|l1\nOORET\nOOLABEL|l1\nOORET\nOORET\nFCTEND\n";
    // The pair stands after "OOLABEL|l1", not before it: a jump to l1 would otherwise skip the
    // call.
    const std::string ctor3_patched =
        "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#\";;A;;A\".\"void\"#||OOVOID\n"
        "OOJMPIF|l1\n" + kAdd + "OORET\nOOLABEL|l1\n" + kAdd + "OORET\n" + kAdd + "OORET\nFCTEND\n";
    const std::string reti_ctor = "FCTBEGIN|NORM|MEMBER|OOREF|A||A::A||OOINT\nOOLOADI|LOC_0\nOORETI\nFCTEND\n";
    // Unlike in reti_ctor, OORETI gets no pair here, nor does OORETF; in a destructor the pair
    // goes before the plain OORET.
    const std::string reti_dtor =
        "FCTBEGIN|NORM|MEMBER|OOVOID||A::~DESTRUCTOR#x#||OOVOID\nOORETI\nOORETF\nOORET\nFCTEND\n";
    const std::string virt_dtor = "FCTBEGIN|NORM|VIRT|OOVOID||A::~DESTRUCTOR#\"v\"#||OOVOID\nOORET\nFCTEND\n";
    // One class name is a prefix of the other, which catches a match on the beginning of the name
    // instead of the whole name.
    const std::string ab_ctor = "FCTBEGIN|NORM|MEMBER|OOVOID||AB::AB#d#||OOVOID\nOORET\nFCTEND\n";
    const std::string a_ctor = "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\nOORET\nFCTEND\n";
    // These bodies all hold a return, so unchanged output shows that the FCTBEGIN line decides.
    const std::string others =
        "FCTBEGIN|NORM|STATIC|OOVOID||A::A#s#||OOVOID\nOORET\nFCTEND\n"     // static constructor
        "FCTBEGIN|NORM|VIRT|OOVOID||A::A#v#||OOVOID\nOORET\nFCTEND\n"       // virtual constructor
        "FCTBEGIN|NORM|MEMBER|OOINT||A::get#g#||OOVOID\nOORETI\nFCTEND\n"   // plain member
        "FCTBEGIN|NORM|MEMBER|OOVOID||B::B#b#||OOVOID\nOORET\nFCTEND\n";    // class not named
    // Expected texts cover the whole file, including what the rewrite does to lines it does not
    // patch: "\r\n" becomes "\n", and a missing END is added. The patch does not recognise its own
    // earlier work: after two runs the single OORET has two pairs before it, so a program should
    // be patched once.
    const std::vector<PatchCase> cases = {
        {"no classes: same lines, LF ends", {}, "CLASSBEGIN|A\r\nCLASSEND\r\n" + a_ctor + "END\r\n",
         "CLASSBEGIN|A\nCLASSEND\n" + a_ctor + "END\n"},
        {"three returns", {"A"}, ctor3 + "END\n", ctor3_patched + "END\n"},
        {"OORETI in a constructor", {"A"}, reti_ctor + "END\n",
         "FCTBEGIN|NORM|MEMBER|OOREF|A||A::A||OOINT\nOOLOADI|LOC_0\n" + kAdd + "OORETI\nFCTEND\nEND\n"},
        {"OORETI in a destructor", {"A"}, reti_dtor + "END\n",
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::~DESTRUCTOR#x#||OOVOID\nOORETI\nOORETF\n" + kRemove +
             "OORET\nFCTEND\nEND\n"},
        {"virtual destructor", {"A"}, virt_dtor + "END\n",
         "FCTBEGIN|NORM|VIRT|OOVOID||A::~DESTRUCTOR#\"v\"#||OOVOID\n" + kRemove + "OORET\nFCTEND\nEND\n"},
        {"A is not AB", {"A"}, ab_ctor + "END\n", ab_ctor + "END\n"},
        {"AB is not A", {"AB"}, a_ctor + "END\n", a_ctor + "END\n"},
        {"A and AB", {"A", "AB"}, a_ctor + ab_ctor + "END\n",
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\n" + kAdd + "OORET\nFCTEND\n"
         "FCTBEGIN|NORM|MEMBER|OOVOID||AB::AB#d#||OOVOID\n" + kAdd + "OORET\nFCTEND\nEND\n"},
        {"other functions untouched", {"A"}, others + "END\n", others + "END\n"},
        {"class in the interface, not in the program", {"Z"}, a_ctor + "END\n", a_ctor + "END\n"},
        {"two runs", {"A"}, a_ctor + "END\n",
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\n" + kAdd + kAdd + "OORET\nFCTEND\nEND\n", 2},
        {"lines after END are dropped", {}, "X|1\nEND\nY|2\nEND\n", "X|1\nEND\n"},
        {"no END line", {"A"}, a_ctor,
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\n" + kAdd + "OORET\nFCTEND\nEND\n"},
        {"a long line stays whole", {}, "X|" + std::string(20000, 'q') + "\nEND\n",
         "X|" + std::string(20000, 'q') + "\nEND\n"},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.input);
        const InterfaceDescription d = classes(c.classes);
        // A second run reads what the first one wrote.
        for (int run = 0; run < c.runs; ++run) EXPECT_TRUE(env_patch_program_file(program_, d));
        EXPECT_EQ(read(), c.expected);
        EXPECT_FALSE(std::filesystem::exists(program_ + ".tmp"));
        EXPECT_TRUE(errorcontainer_list().empty());
    }
}

TEST_F(ProgramPatch, ReadsTheProgramFileOption) {
    write("FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\nOORET\nFCTEND\nEND\n");
    // env_patch_program_classes takes no path and finds the file through this option, so it must
    // be set before the call.
    engine_program_file_set(program_);
    env_patch_program_classes(classes({"A"}));
    EXPECT_EQ(read(), "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\n" + kAdd + "OORET\nFCTEND\nEND\n");
}

TEST_F(ProgramPatch, AFailedRewriteLeavesTheProgramAndReportsOnce) {
    const std::string text = "FCTBEGIN|NORM|MEMBER|OOVOID||A::A#d#||OOVOID\nOORET\nFCTEND\nEND\n";
    write(text);
    // The fault is tied to the copy's path, so the program itself stays readable; EACCES supplies
    // the "Permission denied" that ends the message.
    qmxwin::set_file_fault(program_ + ".tmp", EACCES);
    EXPECT_FALSE(env_patch_program_file(program_, classes({"A"})));
    EXPECT_EQ(read(), text);
    EXPECT_FALSE(std::filesystem::exists(program_ + ".tmp"));
    // An ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(errorcontainer_list().size(), 1u);
    EXPECT_EQ(errorcontainer_list()[0], "cannot rewrite the program file " + program_ + ": Permission denied");

    // A copy that cannot replace the program file (here the program's name is a folder's) is
    // taken back as well.
    errorcontainer_clear();
    qmxwin::clear_file_faults();
    const std::string folder = dir_ + "/folder";
    // The entry inside keeps the folder from being empty, and finding it afterwards shows that the
    // folder was not removed to make room.
    std::filesystem::create_directories(folder + "/inside");
    EXPECT_FALSE(env_rewrite_program_text(folder, [](std::FILE*, std::FILE* out) { std::fputs("END\n", out); }));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
    EXPECT_EQ(errorcontainer_list().size(), 1u);
}

TEST_F(ProgramPatch, AProgramThatCannotBeReadToItsEndIsKept) {
    // Reading this process's memory from address 0 fails with an I/O error at once.
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP();
    // Through the link the program opens like a file, and the failure comes from reading it.
    std::filesystem::create_symlink("/proc/self/mem", program_);
    EXPECT_FALSE(env_patch_program_file(program_, classes({"A"})));
    // is_symlink looks at the name itself; a copy moved over it would have left a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(program_));
    EXPECT_FALSE(std::filesystem::exists(program_ + ".tmp"));
    ASSERT_EQ(errorcontainer_list().size(), 1u);
    EXPECT_EQ(errorcontainer_list()[0], "cannot rewrite the program file " + program_ + ": Input/output error");
}

// The result is false as after a failed rewrite, so a caller tells the two apart by the error
// container.
TEST_F(ProgramPatch, AMissingProgramIsPassedOverSilently) {
    EXPECT_FALSE(env_patch_program_file(program_, classes({"A"})));
    EXPECT_FALSE(std::filesystem::exists(program_));
    EXPECT_FALSE(std::filesystem::exists(program_ + ".tmp"));
    EXPECT_TRUE(errorcontainer_list().empty());
}

// The patched program links against the two registration functions, and each return of the
// constructor and the destructor is preceded by its call.
TEST_F(ProgramPatch, ThePatchedProgramLinks) {
    // The two registration functions are stubs that return at once, there to give the inserted
    // calls a target. They are static and belong to no named class, so they stay unpatched.
    write("// Door\n"
          "CLASSBEGIN|Door\n"
          "VAR|NORM|MEMBER|open|OOINT\n"
          "CONS|NORM|MEMBER|OOVOID||Door#c#||OOINT\n"
          "DES|NORM|VIRT|OOVOID||~DESTRUCTOR#d#||OOVOID\n"
          "CLASSEND\n"
          "FCTBEGIN|NORM|MEMBER|OOVOID||Door::Door#c#||OOINT\n"
          "OOLOADI|LOC_1\nOOLOADI|LOC_0\nOOPUTI|Door|open\nOORET\nFCTEND\n"
          "FCTBEGIN|NORM|VIRT|OOVOID||Door::~DESTRUCTOR#d#||OOVOID\nOORET\nFCTEND\n"
          "FCTBEGIN|NORM|STATIC|OOVOID||checkInterfaceAdd#\";;checkInterfaceAdd\".\"void\".*\"void\"#||OOREF|OOVOID\n"
          "OORET\nFCTEND\n"
          "FCTBEGIN|NORM|STATIC|OOVOID||checkInterfaceRemove#\";;checkInterfaceRemove\".\"void\".*\"void\"#||OOREF|OOVOID\n"
          "OORET\nFCTEND\n"
          "END\n");
    ASSERT_TRUE(env_patch_program_file(program_, classes({"Door"})));

    OOVMSourceInfo::Reset();
    init_marker_codes();
    engine_working_dir_set(dir_);
    OOVMSourceInfo::SOURCEFILEREADER(program_);
    // Linking comes after reading, since a call can be resolved only once its callee has been
    // loaded.
    OOVMSourceInfo::Link();
    EXPECT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
    // Returns nothing because ASSERT_GE needs a void function; a failure there leaves the lambda,
    // not the test.
    const auto called_before_returns = [](const std::string& signature, const std::string& callee) {
        const OOVMSourceFunction* fn = OOVMSourceInfo::FindFunction(signature);
        EXPECT_NE(fn, nullptr) << signature;
        if (fn == nullptr) return;
        int returns = 0;
        for (std::size_t k = 0; k < fn->body.size(); ++k) {
            // A prefix test at position 0, so OORETI and OORETF count as returns too.
            if (OOVMSourceInfo::InstructionToText(*fn->body[k]).rfind("OORET", 0) != 0) continue;
            ++returns;
            // The pair takes k - 2 and k - 1. In the destructor it is followed directly by OORET,
            // which puts k at the lower bound of 2.
            ASSERT_GE(k, 2u);
            EXPECT_EQ(OOVMSourceInfo::InstructionToText(*fn->body[k - 1]).find(callee) != std::string::npos, true)
                << OOVMSourceInfo::InstructionToText(*fn->body[k - 1]);
            // The call's operand must equal the index of the stub, which proves that the signature
            // resolved and not merely that the text looks right.
            EXPECT_EQ(fn->body[k - 1]->i, OOVMSourceInfo::GetFunctionIndex(
                                              "OOVOID||" + callee + "#\";;" + callee + "\".\"void\".*\"void\"#||OOREF|OOVOID"));
        }
        // Keeps the loop from passing without having met a return.
        EXPECT_EQ(returns, 1);
    };
    called_before_returns("OOVOID||Door::Door#c#||OOINT", "checkInterfaceAdd");
    called_before_returns("OOVOID||Door::~DESTRUCTOR#d#||OOVOID", "checkInterfaceRemove");
    OOVMSourceInfo::Reset();
    engine_working_dir_set("");
}

}  // namespace
