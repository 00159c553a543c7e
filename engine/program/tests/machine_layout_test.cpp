// The layout file reader, the layout checks and the shipped install data.
#include "machine_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine_errors.h"
#include "smi_expr.h"
#include "symlib.h"

namespace {

namespace fs = std::filesystem;

// The faulty layouts below are built from this file, so the numbers in their expected messages
// depend on its values.
const std::string kInstalledConf = std::string(QMX_INSTALL_DATA) + "/conf.ovm";

// Every layout value, in the order of the keys below.
std::int32_t* const kValues[] = {
    &OOVMMEMORYSIZE, &OOVMDISABLELLE, &OOVMPROGRAMSIZE, &OOVMSTACKSTART, &OOVMTMPHEAPSTART, &OOVMHEAPSTART,
    &OOVMTHREADCOUNTPOS, &OOVMACTIVETHREADPOS, &OOVMTHREADINFOSIZE, &OOVMTHREADINFOSTARTPOS,
    &OOVMTHREADNUMOFFSET, &OOVMSTACKSTARTOFFSET, &OOVMSTACKSIZEOFFSET, &OOVMSTACKPOINTEROFFSET,
    &OOVMFRAMEPOINTEROFFSET, &OOVMPROGRAMCOUNTEROFFSET, &OOVMMAXTHREADSTACKSIZE, &OOVMTHREADOBJECTOFFSET,
    &OOVMTHREADSTATUSOFFSET, &OOVMATOMICBITPOS, &OOVMTHREADFUNCINDEXOFFSET, &OOVMTHREADATOMICOFFSET,
    &OOVMTHREADLOCKLISTOFFSET, &OOVMTHREADLOCKLISTSIZE, &OOVMTHREADWAITLISTOFFSET, &OOVMTHREADWAITLISTSIZE,
    &OOVMERRORPOS, &OOVMNULLPOINTERERROR, &OOVMTYPECASTERROR, &OOVMDEADLOCKERROR, &OOVMLIVELOCKERROR,
    &OOVMARRAYBOUNDSERROR, &OOVMDIVIDEBYZEROERROR, &OOVMASSERTIONVIOLATIONERROR, &OOVMSYMCONSTRAINTERROR,
    &OOVMLOOPPOS,
};
// Entry i must name the variable at entry i of kValues. The static_assert compares only the
// lengths; a swapped pair is caught by EveryKeyIsRead, which writes by name and reads through the
// pointer.
const char* const kKeyNames[] = {
    "OOVMMEMORYSIZE", "OOVMDISABLELLE", "OOVMPROGRAMSIZE", "OOVMSTACKSTART", "OOVMTMPHEAPSTART", "OOVMHEAPSTART",
    "OOVMTHREADCOUNTPOS", "OOVMACTIVETHREADPOS", "OOVMTHREADINFOSIZE", "OOVMTHREADINFOSTARTPOS",
    "OOVMTHREADNUMOFFSET", "OOVMSTACKSTARTOFFSET", "OOVMSTACKSIZEOFFSET", "OOVMSTACKPOINTEROFFSET",
    "OOVMFRAMEPOINTEROFFSET", "OOVMPROGRAMCOUNTEROFFSET", "OOVMMAXTHREADSTACKSIZE", "OOVMTHREADOBJECTOFFSET",
    "OOVMTHREADSTATUSOFFSET", "OOVMATOMICBITPOS", "OOVMTHREADFUNCINDEXOFFSET", "OOVMTHREADATOMICOFFSET",
    "OOVMTHREADLOCKLISTOFFSET", "OOVMTHREADLOCKLISTSIZE", "OOVMTHREADWAITLISTOFFSET", "OOVMTHREADWAITLISTSIZE",
    "OOVMERRORPOS", "OOVMNULLPOINTERERROR", "OOVMTYPECASTERROR", "OOVMDEADLOCKERROR", "OOVMLIVELOCKERROR",
    "OOVMARRAYBOUNDSERROR", "OOVMDIVIDEBYZEROERROR", "OOVMASSERTIONVIOLATIONERROR", "OOVMSYMCONSTRAINTERROR",
    "OOVMLOOPPOS",
};
static_assert(std::size(kValues) == 36 && std::size(kKeyNames) == 36);

// The layout values are globals shared by the tests of the process, so each test starts from zeros
// and an empty error container. TearDown removes the files only.
class MachineLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("qmx_layout_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (std::int32_t* v : kValues) *v = 0;
        // Derived from the layout and no key of its own, so the loop above does not reach it.
        oovm_thread_stack_count = 0;
        errorcontainer_clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call makes a new file, so paths from earlier calls stay usable. Binary mode keeps line
    // ends such as \r\n as given, and the temporary stream is closed before the path is returned.
    std::string Write(const std::string& text) {
        const std::string path = (dir_ / ("conf" + std::to_string(files_++) + ".ovm")).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The shipped layout with extra lines behind it (a later key wins) and without its END line.
    std::string Installed(const std::string& extra) {
        std::ifstream in(kInstalledConf, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Lines behind END would not be read. The shipped file must contain END: with none, rfind
        // gives npos and erase throws.
        text.erase(text.rfind("END"));
        return Write(text + extra);
    }

    fs::path dir_;
    int files_ = 0;
};

TEST_F(MachineLayoutTest, EveryKeyIsRead) {
    // The first line is not read as a key, so it is filled with a dummy.
    std::string text = "header\n";
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        // Each key gets its own value, such as 102 for OOVMPROGRAMSIZE at index 2, so a value
        // stored in the wrong variable shows.
        text += std::string(kKeyNames[i]) + "|" + std::to_string(100 + i) + "\n";
    }
    ASSERT_TRUE(read_conf_ovm(Write(text)));
    for (std::size_t i = 0; i < std::size(kValues); ++i) EXPECT_EQ(*kValues[i], 100 + int(i)) << kKeyNames[i];
}

// A value is read as a leading number: "77|words" gives 77, and a blank or a plus sign before the
// digits is accepted. Too large a number becomes the largest 32-bit value. The last line has
// neither "|" nor line end and must not make the reading fail.
TEST_F(MachineLayoutTest, LineFormat) {
    ASSERT_TRUE(read_conf_ovm(Write("OOVMMEMORYSIZE|5000000\n"
                                    "OOVMPROGRAMSIZE|77|words\n"
                                    "OOVMERRORPOS| 12\n"
                                    "OOVMLOOPPOS|x\n"
                                    " OOVMATOMICBITPOS|9\n"
                                    "oovmthreadcountpos|9\n"
                                    "//OOVMHEAPSTART|7\n"
                                    "/x|1\n"
                                    "\n"
                                    "/\n"
                                    "OOVMTHREADINFOSIZE|-40\r\n"
                                    "OOVMTHREADINFOSIZE|50\n"
                                    "OOVMSTACKSTART|+8\n"
                                    "OOVMDISABLELLE|99999999999\n"
                                    "OOVMSTACKSTARTOFFSET")));
    EXPECT_EQ(OOVMMEMORYSIZE, 0) << "the header line is never applied";
    EXPECT_EQ(OOVMPROGRAMSIZE, 77);
    EXPECT_EQ(OOVMERRORPOS, 12);
    // 0 is also the starting value, so this holds whether the line is skipped or read as 0.
    EXPECT_EQ(OOVMLOOPPOS, 0);
    EXPECT_EQ(OOVMATOMICBITPOS, 0) << "a blank before the key";
    EXPECT_EQ(OOVMTHREADCOUNTPOS, 0) << "keys are case-sensitive";
    EXPECT_EQ(OOVMHEAPSTART, 0);
    EXPECT_EQ(OOVMTHREADINFOSIZE, 50) << "the later of two equal keys";
    EXPECT_EQ(OOVMSTACKSTART, 8);
    EXPECT_EQ(OOVMDISABLELLE, INT32_MAX);
}

TEST_F(MachineLayoutTest, EndLineStopsAndEndOfFileToo) {
    ASSERT_TRUE(read_conf_ovm(Write("h\nOOVMERRORPOS|3\nEND\nOOVMLOOPPOS|4\n")));
    EXPECT_EQ(OOVMERRORPOS, 3);
    EXPECT_EQ(OOVMLOOPPOS, 0);
    ASSERT_TRUE(read_conf_ovm(Write("END\nOOVMERRORPOS|5\n")));
    EXPECT_EQ(OOVMERRORPOS, 3) << "a first line END stops at once";
    ASSERT_TRUE(read_conf_ovm(Write("h\nOOVMLOOPPOS|6")));
    EXPECT_EQ(OOVMLOOPPOS, 6);
    EXPECT_EQ(OOVMERRORPOS, 3) << "keys absent from a later file keep their values";
}

// The count is the room between stack start and temporary heap divided by the stack size, rounded
// down: (11000 - 1000) / 1000 = 10, and 10999 / 1000 is 10 again. The later files name one key
// each; the others keep their values, and the count is worked out anew at each read.
TEST_F(MachineLayoutTest, ThreadStackCount) {
    ASSERT_TRUE(read_conf_ovm(Write("h\nOOVMSTACKSTART|1000\nOOVMTMPHEAPSTART|11000\nOOVMMAXTHREADSTACKSIZE|1000\n")));
    EXPECT_EQ(oovm_thread_stack_count, 10);
    ASSERT_TRUE(read_conf_ovm(Write("h\nOOVMTMPHEAPSTART|11999\n")));
    EXPECT_EQ(oovm_thread_stack_count, 10);
    ASSERT_TRUE(read_conf_ovm(Write("h\nOOVMMAXTHREADSTACKSIZE|0\n")));
    EXPECT_EQ(oovm_thread_stack_count, 0) << "a zero stack size divides nothing";
}

TEST_F(MachineLayoutTest, MissingFileChangesNothing) {
    // A value other than the zero of SetUp, so that a reset by the failed read would show.
    OOVMERRORPOS = 42;
    EXPECT_FALSE(read_conf_ovm((dir_ / "none.ovm").string()));
    EXPECT_EQ(OOVMERRORPOS, 42);
}

// An empty text means a sound layout. machine_layout_report_error then returns true and adds no
// message.
TEST_F(MachineLayoutTest, InstalledLayoutIsSound) {
    EXPECT_EQ(machine_layout_init(kInstalledConf), "");
    EXPECT_TRUE(machine_layout_report_error());
    EXPECT_TRUE(errorcontainer_list().empty());
    EXPECT_EQ(OOVMTHREADINFOSTARTPOS, 1);
    EXPECT_EQ(OOVMSTACKSTART, 5000);
    EXPECT_GE(oovm_thread_stack_count, kMinThreadSlots);
    EXPECT_LE(OOVMTMPHEAPSTART, OOVMHEAPSTART);
}

// Lines to put behind the shipped layout, and a part of the error they must give.
struct BadLayout {
    const char* lines;
    const char* message;
};

// Each case changes one key of a sound layout. Ranges in the messages include their last word:
// with memory cut to 405000 the heap would run from 405000 to 404999, which is empty. A temporary
// heap at 255000 leaves 250000 words for stacks, room for 10 where 11 are needed. A wait list of
// 46 words at offset 55 would end at word 100, just past the thread block. Error codes must lie
// below -2 and must not repeat.
TEST_F(MachineLayoutTest, FaultyLayoutsAreReported) {
    const BadLayout cases[] = {
        {"OOVMMEMORYSIZE|0\n", "OOVMMEMORYSIZE <0> is not a positive size"},
        {"OOVMMAXTHREADSTACKSIZE|0\n", "OOVMMAXTHREADSTACKSIZE <0> is not a positive size"},
        {"OOVMTHREADINFOSIZE|-100\n", "OOVMTHREADINFOSIZE <-100> is not a positive size"},
        {"OOVMTHREADWAITLISTSIZE|-1\n", "OOVMTHREADWAITLISTSIZE <-1> is a negative size"},
        {"OOVMTMPHEAPSTART|4000\n", "OOVMTMPHEAPSTART <4000> lies below OOVMSTACKSTART <5000>"},
        {"OOVMTMPHEAPSTART|255000\n", "room for 10 thread stacks, at least 11 are needed"},
        {"OOVMMEMORYSIZE|405000\n", "the statics and heap (words 405000 to 404999) lie outside the memory"},
        {"OOVMMEMORYSIZE|300000\n", "the thread stacks (words 5000 to 404999) lie outside the memory"},
        {"OOVMTHREADINFOSTARTPOS|0\n", "the thread blocks (words 0 to 1599) lie outside the memory"},
        {"OOVMTHREADINFOSTARTPOS|4000\n", "the thread blocks overlap the thread stacks"},
        {"OOVMHEAPSTART|400000\n", "the thread stacks overlap the statics and heap"},
        {"OOVMERRORPOS|2000000\n", "OOVMERRORPOS <2000000> lies outside the memory"},
        {"OOVMERRORPOS|0\n", "OOVMERRORPOS <0> lies outside the memory"},
        {"OOVMTHREADCOUNTPOS|1600\n", "OOVMTHREADCOUNTPOS <1600> lies inside the thread blocks"},
        {"OOVMLOOPPOS|4004\n", "OOVMLOOPPOS <4004> is the word of OOVMERRORPOS"},
        {"OOVMTHREADSTATUSOFFSET|100\n", "OOVMTHREADSTATUSOFFSET <100> lies outside the thread block"},
        {"OOVMTHREADWAITLISTSIZE|46\n", "OOVMTHREADWAITLISTOFFSET <55> lies outside the thread block"},
        {"OOVMTHREADATOMICOFFSET|12\n", "OOVMTHREADLOCKLISTOFFSET <10> shares a word of the thread block with OOVMTHREADATOMICOFFSET"},
        {"OOVMDEADLOCKERROR|-2\n", "OOVMDEADLOCKERROR <-2> is not an error code below -2"},
        {"OOVMLIVELOCKERROR|-3\n", "OOVMLIVELOCKERROR <-3> is also the code of OOVMNULLPOINTERERROR"},
    };
    for (const BadLayout& c : cases) {
        SCOPED_TRACE(c.lines);
        errorcontainer_clear();
        const std::string error = machine_layout_init(Installed(c.lines));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        ASSERT_EQ(errorcontainer_list().size(), 1u);
        // Every later load fails with the same error.
        errorcontainer_clear();
        // The init keeps its error: after the container is emptied, this call enters the same text
        // again.
        EXPECT_FALSE(machine_layout_report_error());
        ASSERT_EQ(errorcontainer_list().size(), 1u);
        EXPECT_EQ(errorcontainer_list()[0], error);
    }
}

TEST_F(MachineLayoutTest, MissingFileIsAnError) {
    const std::string path = (dir_ / "conf.ovm").string();
    EXPECT_EQ(machine_layout_init(path), "Machine layout: cannot open <" + path + ">");
    errorcontainer_clear();
    EXPECT_FALSE(machine_layout_report_error());
    // The install folder is where the engine looks without a path.
    engine_install_dir_set(QMX_INSTALL_DATA);
    // A successful init replaces the error kept from the missing file.
    EXPECT_EQ(machine_layout_init(), "");
    EXPECT_TRUE(machine_layout_report_error());
    // The setting is global, so it is emptied again for the tests that follow.
    engine_install_dir_set("");
}

// The shipped symbol table defines the types the interpreter looks up by name, and "true" parses
// against it.
TEST(InstallDataTest, SymtabHasTheInterpreterTypes) {
    symlib_symtab* table = symlib_symtab_read((std::string(QMX_INSTALL_DATA) + "/symtab").c_str());
    ASSERT_NE(table, nullptr);
    struct Type {
        const char* name;
        int type;
        int lower;
        int upper;
    };
    // boolean is an integer type with bounds 0 and 1. Bounds are compared for integer types only,
    // so the zeros of real are not looked at.
    const Type types[] = {
        {"integer", SYMLIB_TYPE_INTEGER, INT32_MIN, INT32_MAX},
        {"real", SYMLIB_TYPE_REAL, 0, 0},
        {"boolean", SYMLIB_TYPE_INTEGER, 0, 1},
        {"integer_min10_25K", SYMLIB_TYPE_INTEGER, -10, 25000},
    };
    for (const Type& t : types) {
        symlib_object* o = symlib_symtab_find(table, t.name);
        ASSERT_NE(o, nullptr) << t.name;
        EXPECT_EQ(symlib_object_class_get(o), SYMLIB_CLASS_TYPE_DEFINITION) << t.name;
        EXPECT_EQ(symlib_object_type_get(o), t.type) << t.name;
        if (t.type == SYMLIB_TYPE_INTEGER) {
            EXPECT_EQ(symlib_object_integer_lower_bound_get(o), t.lower) << t.name;
            EXPECT_EQ(symlib_object_integer_upper_bound_get(o), t.upper) << t.name;
        }
    }
    // The truth values are constants, as the solver reads them.
    for (const char* name : {"true", "false"}) {
        symlib_object* o = symlib_symtab_find(table, name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(symlib_object_mode_get(o), SYMLIB_MODE_CONSTANT) << name;
        // The initial expressions are texts, chosen here by the first letter: "1" for true and "0"
        // for false.
        EXPECT_STREQ(symlib_object_initexpr_get_NC(o), name[0] == 't' ? "1" : "0");
    }
    SmiExpr* truth = smi_expr_parse("true", 1, table);
    ASSERT_NE(truth, nullptr);
    // The name is printed back, not its value 1. The caller frees the text and the expression
    // separately.
    char* text = smi_expr_to_string(truth);
    EXPECT_STREQ(text, "true");
    free(text);
    smi_expr_free(truth);
}

}  // namespace
