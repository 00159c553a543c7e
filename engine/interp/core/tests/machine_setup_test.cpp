// Machine set-up, flattening, statics, the consistency check, source lines, loads and the
// solved-goals writer.
#include "machine_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "marker_codes.h"
#include "program_setup.h"

namespace {

namespace fs = std::filesystem;

// Set-up function with a single OORET, put in front of nearly every program below. A load fails
// unless this function exists and has at least one instruction, and its OORET occupies one pc in
// the flat program, which the expected pcs count in.
const char kSetup[] = "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\nOORET\nFCTEND\n";

// Gives each test its own temporary working directory and a machine read anew from the installed
// layout. The machine, the options and the layout values are process-wide, so a test that changes
// a value the set-up does not restore has to put it back itself.
class MachineSetupTest : public ::testing::Test {
protected:
    // The working and install directories are set before machine_init, so the machine is made with
    // both in place. ASSERT_TRUE makes a failed initialisation end the test before its body runs.
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qmx_setup_XXXXXX";
        dir_ = mkdtemp(pattern);
        sarnol_options_reset();
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_INSTALL_DATA);
        ASSERT_TRUE(machine_init());
    }
    // The program is dropped before the directory it was loaded from is removed, and the option
    // reset undoes switches such as checkCode that a test turned on.
    void TearDown() override {
        reset_program();
        sarnol_options_reset();
        fs::remove_all(dir_);
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // returned path names a complete file. An existing file of that name is overwritten.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A file that cannot be opened reads as an empty string, so a comparison with "" does not tell
    // a missing file from an empty one.
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Wraps the text in a first line "//" and a last line "END". The text must end in a line
    // break, or END would run into its last line. Each call overwrites p.ovs, so a test may load
    // several programs in turn.
    bool Load(const std::string& text) { return load_program({Write("p.ovs", "//\n" + text + "END\n")}); }
    std::string dir_;
};

// Checks values derived from the layout as well as those read from it: thread blocks carry their
// own number, and the frame pointer of thread 3 starts three stack sizes above OOVMSTACKSTART,
// which is 5000 for thread 0.
TEST_F(MachineSetupTest, MachineFromTheInstalledLayout) {
    EXPECT_EQ(OOVMInterpreter::memorySize, OOVMMEMORYSIZE);
    EXPECT_GE(oovm_thread_stack_count, kMinThreadSlots);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMTHREADNUMOFFSET), 3);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMFRAMEPOINTEROFFSET), OOVMSTACKSTART + 3 * OOVMMAXTHREADSTACKSIZE);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(0, OOVMSTACKSTARTOFFSET), 5000);
    EXPECT_EQ(marker_code_lookup("BEG_IMULTRVAL"), 72);
    EXPECT_EQ(marker_code_lookup("SYMREADY"), 266);
    ASSERT_NE(OOVMInterpreter::pathCondition, nullptr);
    EXPECT_EQ(OOVMInterpreter::PathConditionSet().count(OOVMInterpreter::pathCondition), 1u);
    ASSERT_NE(OOVMInterpreter::symtab, nullptr);
}

TEST_F(MachineSetupTest, FlattensBodiesKindsAndPragmas) {
    ASSERT_TRUE(Load(std::string(kSetup) +
                     "CLASSBEGIN|P\nVAR|NORM|MEMBER|x|OOINT\nCONS|NORM|MEMBER|OOVOID||P||OOVOID\n"
                     "FCT|NORM|MEMBER|OOINT||move||OOINT||OODOUBLE\nCLASSEND\n"
                     "FCTBEGIN|NORM|STATIC|OOVOID||A||OOVOID\nOOSOURCELINE|a1\nOOPRAGMA|LOOP\nOOPRAGMA|BEG_IF|3\n"
                     "OOPRAGMA|ARG\nFCTEND\n"
                     "FCTBEGIN|NORM|STATIC|OOVOID||B||OOVOID\nFCTEND\n"
                     "FCTBEGIN|NORM|STATIC|OOVOID||C||OOVOID\nOOSOURCELINE|c1\nOONOP\nOORET\nFCTEND\n"
                     "FCTBEGIN|NORM|MEMBER|OOVOID||P::P||OOVOID\nOORET\nFCTEND\n"
                     "FCTBEGIN|NORM|MEMBER|OOINT||P::move||OOINT||OODOUBLE\nOOCONSTI|1\nOORETI\nFCTEND\n"))
        << Read("anaerrors.txt");
    using S = OOVMSourceInfo;
    // Functions are looked up by signature because their indexes depend on the sorting, not on the
    // order in the program text.
    const std::int32_t a = S::GetFunctionIndex("OOVOID||A||OOVOID");
    const std::int32_t b = S::GetFunctionIndex("OOVOID||B||OOVOID");
    const std::int32_t c = S::GetFunctionIndex("OOVOID||C||OOVOID");
    // Byte order: P::move (2, OOINT first), A (3), B (empty), C (2), P::P (1), SETUPOOVM (1).
    EXPECT_EQ(S::ProgramLength, 10);
    EXPECT_EQ(S::FunctionStartPc[a], 3);
    EXPECT_EQ(S::FunctionStartPc[b], 6);
    // The end pc is inclusive, so an empty body ends one before its start: B starts at 6 and ends
    // at 5.
    EXPECT_EQ(S::FunctionEndPc[b], 5);
    EXPECT_EQ(S::FunctionStartPc[c], 6);
    // Six functions give five start pcs (1, 3, 6, 8 and 9), because the empty B shares pc 6 with
    // C. The entry must go to C, whose instructions are there.
    EXPECT_EQ(S::FunctionAtStartPc.size(), 5u);
    EXPECT_EQ(S::FunctionAtStartPc[6], c);
    // The jump at pc 0 belongs to no function, so code that uses this table has to allow for null.
    EXPECT_EQ(S::FunctionOfPc[0], nullptr);
    EXPECT_EQ(S::FunctionOfPc[7], S::GetFunctionByIndex(c));
    EXPECT_EQ(S::FunctionOfPc[10], S::FunctionOfPc[9]);  // the spare entry
    // Pragmas: numbered ones get 1 and 2; the marker pragma keeps its operand.
    EXPECT_EQ(S::FlatProgram[3].i, 1);
    EXPECT_EQ(S::FlatProgram[5].i, 2);
    EXPECT_EQ(S::PragmaTexts[1], "LOOP");
    EXPECT_EQ(S::PragmaTexts[2], "ARG");
    EXPECT_EQ(S::FlatProgram[4].i, S::SourceInstructionAtPc(4)->i);
    // pc 0 jumps to the set-up function; the last record stays zero.
    EXPECT_EQ(S::FlatProgram[0].opcode, OOGOTO);
    EXPECT_EQ(S::FlatProgram[0].i, 9);
    EXPECT_EQ(S::FlatProgram[10].opcode, 0);
    // Kinds and sizes: the undecorated constructor is kind 1.
    const std::int32_t ctor = S::GetFunctionIndex("OOVOID||P::P||OOVOID");
    const std::int32_t move = S::GetFunctionIndex("OOINT||P::move||OOINT||OODOUBLE");
    EXPECT_EQ(S::FunctionKindTable[ctor], 1);
    EXPECT_EQ(S::FunctionKindTable[move], 0);
    // The sum is one word for the OOINT, the size of the OODOUBLE, and one word more than the two
    // declared parameters of this member function account for.
    EXPECT_EQ(S::ParamWordsTable[move], 1 + 1 + S::FindType("OODOUBLE")->size);
    EXPECT_EQ(S::ReturnWordsTable[move], 1);
    EXPECT_EQ(S::ReturnWordsTable[a], 0);
    EXPECT_EQ(S::ClassIndexTable[move], S::GetClassIndex("P"));
    EXPECT_EQ(S::ClassIndexTable[a], -1);
    // Source lines and the listing.
    EXPECT_STREQ(source_line_of_pc(4), "a1");
    EXPECT_STREQ(source_line_of_pc(7), "c1");
    EXPECT_STREQ(source_line_of_pc(0), "UNKNOWN");
    // pc 10 equals ProgramLength, one past the last instruction at 9, and still gets an answer.
    EXPECT_STREQ(source_line_of_pc(10), "UNKNOWN");
    EXPECT_STREQ(source_line_of_pc(8), "UNKNOWN");  // P::P carries no line, C's is not its own
    const std::string listing = Read("dumprog.txt");
    const std::size_t a1 = listing.find("\nOOVOID||A||OOVOID\na1\n         3: OOPRAGMA|LOOP\n");
    ASSERT_NE(a1, std::string::npos) << listing;
    // Position 0 shows that the listing opens with the function at pc 1 and has no entry for the
    // jump at pc 0 ahead of it.
    EXPECT_EQ(listing.find("\nOOINT||P::move||OOINT||OODOUBLE\n         1: OOCONSTI|1\n"), 0u) << listing;
    EXPECT_EQ(listing.find("OOVOID||B||OOVOID"), std::string::npos);
    // In the match, a line break, the 17 characters of the signature and another line break come
    // first, so a1 stands at offset 19. A search from offset 25 starts behind it and would find
    // only a second copy.
    EXPECT_EQ(listing.find("a1", a1 + 25), std::string::npos);  // written once
}

// A name that repeats its class after "::" is kind 1, the same with a tilde is kind 2, and the
// rest are 0. The part between # signs may be absent. The nested row stays 0 although its last two
// names are equal.
TEST_F(MachineSetupTest, FunctionKinds) {
    const std::pair<const char*, int> cases[] = {
        {"OOVOID||Point::Point#x#||OOVOID", 1}, {"OOVOID||Point::~Point#x#||OOVOID", 2},
        {"OOVOID||Point::move#x#||OOVOID", 0},  {"OOINT||main#x#||OOVOID", 0},
        {"OOVOID||Outer::Inner::Inner#x#", 0},  {"OOVOID||OOList::OOList||OOVOID", 1},
        {"OOVOID||OOList::~OOList||OOVOID", 2},
    };
    for (const auto& [sig, kind] : cases) EXPECT_EQ(OOVMSourceInfo::FunctionKind(sig), kind) << sig;
}

// Statics are laid end to end from OOVMHEAPSTART: s1 takes one word, s2 the size of C, s3 that of
// OODOUBLE. Each address is therefore the sum of the sizes before it.
TEST_F(MachineSetupTest, StaticsArePlacedAndFailWhenMemoryIsShort) {
    const std::string program = std::string(kSetup) +
                                "CLASSBEGIN|C\nVAR|NORM|MEMBER|a|OOINT\nVAR|NORM|MEMBER|b|OOINT\nCLASSEND\n"
                                "VAR|NORM|STATIC|s1|OOINT\nVAR|NORM|STATIC|s2|C\nVAR|NORM|STATIC|s3|OODOUBLE\n";
    ASSERT_TRUE(Load(program)) << Read("anaerrors.txt");
    using S = OOVMSourceInfo;
    const std::int32_t csize = S::FindType("C")->size;
    const std::int32_t dsize = S::FindType("OODOUBLE")->size;
    EXPECT_EQ(S::StaticAddressByName["s1"], OOVMHEAPSTART);
    EXPECT_EQ(S::StaticAddressByName["s2"], OOVMHEAPSTART + 1);
    EXPECT_EQ(S::StaticAddressByName["s3"], OOVMHEAPSTART + 1 + csize);
    EXPECT_EQ(S::GlobalsSize, 1 + csize + dsize);
    // The statics end at OOVMHEAPSTART + GlobalsSize - 1, so the heap top leaves one word free
    // after them.
    EXPECT_EQ(OOVMInterpreter::heapTop, OOVMHEAPSTART + 1 + S::GlobalsSize);
    ASSERT_EQ(OOVMInterpreter::allocationRecords.size(), 3u);
    EXPECT_EQ(OOVMInterpreter::allocationRecords[1].text, "s2");
    // InitStatics writes C's header image at +1 and nothing at +0 or after C.
    const auto& image = S::TypeInitialImage[S::GetTypeIndex("C")];
    ASSERT_FALSE(image.empty());
    // The value 77 marks words that InitStatics must leave alone. The fill covers one word more
    // than the statics take, so a write just past them would stay within the filled range.
    std::fill_n(OOVMInterpreter::memory + OOVMHEAPSTART, S::GlobalsSize + 1, 77);
    S::InitStatics();
    EXPECT_EQ(OOVMInterpreter::memory[OOVMHEAPSTART], 77);
    EXPECT_EQ(OOVMInterpreter::memory[OOVMHEAPSTART + 1], image[0]);
    EXPECT_EQ(OOVMInterpreter::memory[OOVMHEAPSTART + 1 + csize], 77);

    // Memory that ends right after the first static: the second does not fit.
    const std::int32_t saved = OOVMMEMORYSIZE;
    // From OOVMHEAPSTART to the end of this memory there are 1 + csize words, which is dsize fewer
    // than the statics need together.
    OOVMMEMORYSIZE = OOVMHEAPSTART + 1 + csize;
    // Changing the size alone does not resize the arrays, so they are made again before the load
    // that has to fail.
    ASSERT_TRUE(OOVMInterpreter::CreateMachineArrays());
    EXPECT_FALSE(Load(program));
    EXPECT_NE(Read("anaerrors.txt").find("Too less memory for global variables."), std::string::npos);
    // The size goes back before the machine is made again, since the arrays are built to the size
    // in force at that moment.
    OOVMMEMORYSIZE = saved;
    ASSERT_TRUE(init_oovm_machine());
}

// Two ways to have no usable set-up function: it is absent, or it is present with no instructions.
// Each must fail the load with its own message.
TEST_F(MachineSetupTest, ProgramWithoutRunnableSetUpFunctionFails) {
    const std::string main = "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOORET\nFCTEND\n";
    // An empty set-up body starts where main does: pc 0 must not jump into main.
    const std::string emptySetup = std::string(kSetup).replace(std::string(kSetup).find("OORET\n"), 6, "");
    const std::pair<std::string, const char*> cases[] = {
        {main, "The program has no set-up function"},
        {emptySetup + main, "has no instructions"},
    };
    for (const auto& [program, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_FALSE(Load(program));
        EXPECT_NE(Read("anaerrors.txt").find(message), std::string::npos) << Read("anaerrors.txt");
        // The opcode at pc 0 stays zero, so a failed load leaves no jump behind.
        EXPECT_EQ(OOVMSourceInfo::FlatProgram[0].opcode, 0);
    }
}

TEST_F(MachineSetupTest, LibraryFunctionsHaveNoSourceLine) {
    ASSERT_TRUE(Load(std::string(kSetup) +
                     "FCTBEGIN|NORM|STATIC|OOVOID||oovm@copy||OOVOID\nOOSOURCELINE|inside\nOONOP\nOORET\nFCTEND\n"));
    // SETUPOOVM sorts first (pc 1); the library function holds pcs 2 and 3.
    ASSERT_NE(OOVMSourceInfo::SourceLineOfPc[2], nullptr);
    EXPECT_STREQ(source_line_of_pc(2), "UNKNOWN");
    EXPECT_STREQ(source_line_of_pc(3), "UNKNOWN");
    // A new machine drops the flat program with the memory its statics were placed in.
    ASSERT_TRUE(init_oovm_machine());
    EXPECT_EQ(OOVMSourceInfo::ProgramLength, 0);
    EXPECT_TRUE(OOVMSourceInfo::FunctionOfPc.empty());
    EXPECT_TRUE(OOVMSourceInfo::SourceLineOfPc.empty());
    EXPECT_EQ(OOVMInterpreter::program, nullptr);
}

// A two-dimensional static must get its descriptor words copied to its own address in
// arrayDescriptors, which is indexed by the same addresses as the memory.
TEST_F(MachineSetupTest, InitStaticsCopiesArrayDescriptors) {
    ASSERT_TRUE(Load(std::string(kSetup) + "VAR|NORM|STATIC|grid|OOARRAY|2|OOARRAY|3|OOINT\nVAR|NORM|STATIC|n|OOINT\n"))
        << Read("anaerrors.txt");
    using S = OOVMSourceInfo;
    const std::int32_t k = S::GetTypeIndex("OOARRAY|2|OOARRAY|3|OOINT");
    const auto& descriptors = S::TypeArrayDescriptors[k];
    const std::int32_t size = S::TypeSize[k];
    ASSERT_GT(size, 0);
    ASSERT_GE(static_cast<std::int32_t>(descriptors.size()), size);
    const std::int32_t grid = S::StaticAddressByName["grid"];
    const std::int32_t n = S::StaticAddressByName["n"];
    // The test does not rely on which static is placed first. If grid is, n follows after size
    // words; if n is, grid follows after its single word.
    ASSERT_EQ(std::abs(grid - n), grid < n ? size : 1);
    std::int32_t* words = OOVMInterpreter::arrayDescriptors;
    // The two statics take size + 1 words together, so filling size + 2 leaves one marked word
    // behind them for the last check.
    std::fill_n(words + OOVMHEAPSTART, size + 2, 77);
    S::InitStatics();
    EXPECT_EQ(std::vector<std::int32_t>(words + grid, words + grid + size),
              std::vector<std::int32_t>(descriptors.begin(), descriptors.begin() + size));
    EXPECT_EQ(words[n], 77) << "the integer static has no descriptor";
    EXPECT_EQ(words[OOVMHEAPSTART + size + 1], 77) << "nothing after the statics";
}

// Runs a stack depth check over five functions. a pops from an empty stack and b calls a function
// without pushing its argument, so both go below zero. c pushes the constant before the same call
// and passes, as do two and d.
TEST_F(MachineSetupTest, ConsistencyCheck) {
    sarnol_options.checkCode = 1;
    EXPECT_FALSE(Load(std::string(kSetup) +
                      "FCTBEGIN|NORM|STATIC|OOINT||two||OOINT||OOINT\nOOCONSTI|1\nOORETI\nFCTEND\n"
                      "FCTBEGIN|NORM|STATIC|OOVOID||a||OOVOID\nOOSOURCELINE|line a\nOOPOP\nOORET\nFCTEND\n"
                      "FCTBEGIN|NORM|STATIC|OOVOID||b||OOVOID\nOOCALLSTATIC|OOINT||two||OOINT||OOINT\nOORET\nFCTEND\n"
                      "FCTBEGIN|NORM|STATIC|OOVOID||c||OOVOID\nOOCONSTI|1\nOOCALLSTATIC|OOINT||two||OOINT||OOINT\n"
                      "OORET\nFCTEND\n"
                      "FCTBEGIN|NORM|STATIC|OOVOID||d||OOVOID\nOOCALLINDIRECT|0\nOOPOP\nOORET\nFCTEND\n"));
    const auto& errors = errorcontainer_list();
    ASSERT_EQ(errors.size(), 2u) << Read("anaerrors.txt");
    // The OOSOURCELINE in a is not counted: its OOPOP is instruction 1, just like the first
    // instruction of b, which has no source line.
    EXPECT_EQ(errors[0], "OOVOID||a||OOVOID\nConsistency check failed ( <0 ) at instruction 1\nline a");
    // Only the start of the message is compared, because b has no source line to close it with.
    EXPECT_EQ(errors[1].find("OOVOID||b||OOVOID\nConsistency check failed ( <0 ) at instruction 1\n"), 0u);
    // Without the switch nothing is checked.
    sarnol_options.checkCode = 0;
    EXPECT_TRUE(Load(std::string(kSetup) + "FCTBEGIN|NORM|STATIC|OOVOID||a||OOVOID\nOOPOP\nOORET\nFCTEND\n"));
}

// Error numbers come from the configuration, so the name is found by comparing with the current
// values. A kind without a short name gives null, which callers must expect.
TEST_F(MachineSetupTest, ErrorKindNames) {
    EXPECT_STREQ(error_kind_name(OOVMDEADLOCKERROR), "DLE");
    EXPECT_STREQ(error_kind_name(OOVMSYMCONSTRAINTERROR), "CSE");
    EXPECT_EQ(error_kind_name(OOVMTYPECASTERROR), nullptr);
    // The number is process-wide, so it is saved here and put back after the duplicate has been
    // tried.
    const std::int32_t saved = OOVMLIVELOCKERROR;
    OOVMLIVELOCKERROR = OOVMDEADLOCKERROR;  // configured twice: the first key wins
    EXPECT_STREQ(error_kind_name(OOVMDEADLOCKERROR), "DLE");
    OOVMLIVELOCKERROR = saved;
}

// Each fault of the layout, and a memory that cannot be had, fails the initialisation and then
// every load with the same message, until a sound layout is read.
TEST_F(MachineSetupTest, MachineFaultFailsEveryLoad) {
    const std::string installed = std::string(QMX_INSTALL_DATA) + "/conf.ovm";
    std::ifstream in(installed, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing END is cut off so that the lines of a case can be appended. A key given again
    // there takes the place of the installed value, which is how a single line breaks a sound
    // layout.
    text.erase(text.rfind("END"));
    struct Case {
        const char* lines;  // after the installed layout; null: no file at all
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "cannot open"},
        {"OOVMMAXTHREADSTACKSIZE|0\n", "OOVMMAXTHREADSTACKSIZE <0> is not a positive size"},
        {"OOVMMEMORYSIZE|-1\n", "OOVMMEMORYSIZE <-1> is not a positive size"},
        {"OOVMMEMORYSIZE|300000\n", "the thread stacks (words 5000 to 404999) lie outside the memory"},
        {"OOVMTHREADINFOSTARTPOS|1999000\n", "the thread blocks (words 1999000 to"},
        {"OOVMATOMICBITPOS|2000000\n", "OOVMATOMICBITPOS <2000000> lies outside the memory"},
        {"OOVMTMPHEAPSTART|255000\n", "room for 10 thread stacks, at least 11 are needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string conf = c.lines != nullptr ? Write("bad.ovm", text + c.lines) : dir_ + "/missing.ovm";
        EXPECT_FALSE(machine_init(conf));
        const std::string error = machine_layout_error();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Two loads show that reporting the fault does not use it up. The exact comparison also
        // shows that the error file is written anew each time and holds this one message.
        for (int load = 0; load < 2; ++load) {
            EXPECT_FALSE(Load(kSetup));
            EXPECT_EQ(Read("anaerrors.txt"), error + "\n\n");
        }
        // Reading the installed layout again must clear the kept fault, or the load below and the
        // next case would still see it.
        ASSERT_TRUE(machine_init(installed));
        EXPECT_TRUE(Load(kSetup)) << Read("anaerrors.txt");
    }
    // The memory cannot be had: kept like a layout fault.
    const std::int32_t size = OOVMMEMORYSIZE;
    OOVMMEMORYSIZE = 0;
    EXPECT_FALSE(init_oovm_machine());
    // The size is sound again before the loads, yet they still report 0 words: the message is the
    // one kept from the failed initialisation and is not worked out anew.
    OOVMMEMORYSIZE = size;
    EXPECT_EQ(OOVMInterpreter::memory, nullptr);
    for (int load = 0; load < 2; ++load) {
        EXPECT_FALSE(Load(kSetup));
        EXPECT_EQ(Read("anaerrors.txt"), "The machine memory of 0 words cannot be made\n\n");
    }
    ASSERT_TRUE(machine_init(installed));
    EXPECT_TRUE(Load(kSetup));
}

// Reading stops at END, so "later" is not a goal, and without END it goes on to the end of the
// file. An empty line counts as a goal. Goals are added to the set, and a missing file leaves it
// as it was.
TEST_F(MachineSetupTest, GoalsFile) {
    std::set<std::string> goals;
    read_goals_file(Write("g.txt", "cond = 2\ncond = 1\ncond = 2\nEND\nlater\n"), goals);
    EXPECT_EQ(goals, (std::set<std::string>{"cond = 1", "cond = 2"}));
    goals.clear();
    read_goals_file(Write("h.txt", "a\n\nb\n"), goals);
    EXPECT_EQ(goals, (std::set<std::string>{"", "a", "b"}));
    read_goals_file(dir_ + "/none.txt", goals);
    EXPECT_EQ(goals.size(), 3u);
    Write("anaerrors.txt", "x");
    remove_anaerrors_file();
    EXPECT_FALSE(fs::exists(dir_ + "/anaerrors.txt"));
}

// The writer's counters are process-wide, so its whole life is one test.
TEST_F(MachineSetupTest, SolvedGoalsAndCoverage) {
    ASSERT_TRUE(Load(std::string(kSetup) +
                     "FCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOOSOURCELINE|one\nOONOP\nOONOP\nOOSOURCELINE|two\n"
                     "OONOP\nOORET\nFCTEND\n"));
    auto& goals = OOVMInterpreter::solvedGoals;
    auto& covered = OOVMInterpreter::newlyCoveredPcs;
    sarnol_goals_result_file_set((dir_ + "/solved.txt").c_str());
    OOVMInterpreter::coverageOn = 1;
    for (const char* g : {"g1", "g2", "g3"}) goals.Add(g);
    // SETUPOOVM sorts first (pc 1); f holds pcs 2 .. 5.
    covered.Append(2);
    covered.Append(3);
    // pcs 2 and 3 both lie on line "one", so two covered pcs in a row give a single line in the
    // coverage file.
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt"), "g1\ng2\ng3\n");
    EXPECT_EQ(Read("solved.txt.cov"), "one\n");
    // No new goal, but new coverage: the coverage is written all the same.
    covered.Append(4);
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt.cov"), "one\ntwo\n");
    goals.Add("g4");
    goals.Add("g5");
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt"), "g1\ng2\ng3\ng4\ng5\n");
    EXPECT_EQ(goals_written(), 5);
    // After a reset the run must pass the goals written before anything is added.
    goals.Clear();
    // The writer compares positions, not texts. Five goals are already written, so these four
    // produce nothing, h5 at position five is skipped as well, and h6 at position six is the first
    // to be appended.
    for (const char* g : {"h1", "h2", "h3", "h4"}) goals.Add(g);
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt"), "g1\ng2\ng3\ng4\ng5\n");
    goals.Add("h5");
    goals.Add("h6");
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt"), "g1\ng2\ng3\ng4\ng5\nh6\n");
    // A restart truncates the coverage file at the next call, whatever that call finds.
    covered.Clear();
    OOVMInterpreter::coverageRun.fetch_add(1);
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt.cov"), "");
    covered.Append(5);
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt.cov"), "two\n");

    // The timer thread writes while the search appends.
    std::atomic<bool> done{false};
    std::thread timer([&] {
        while (!done.load()) write_solved_goals();
    });
    // Goals and covered pcs are appended without a lock in the test, so both containers have to
    // bear a writer reading them at the same time.
    for (int k = 0; k < 2000; ++k) {
        goals.Add("x" + std::to_string(k));
        covered.Append(2 + k % 4);
    }
    done = true;
    timer.join();
    // The timer may have stopped before the last goals were added. This call, made after the join,
    // writes the rest so that the counter can be compared with the count: h1 to h6 and 2000 more
    // make 2006.
    write_solved_goals();
    EXPECT_EQ(goals_written(), goals.Count());
    goals.Clear();
    covered.Clear();
    OOVMInterpreter::coverageOn = 0;
}

// The driver's timer writes while the engine's thread resets, loads and refills the solved goals:
// the writer never reads the tables of a program being freed (AddressSanitizer and
// ThreadSanitizer see it), and the goals-written counter never passes the lines written.
TEST_F(MachineSetupTest, WriterAcrossResetsAndLoads) {
    const std::string program = Write("w.ovs", std::string("//\n") + kSetup +
                                                   "FCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOOSOURCELINE|one\nOONOP\n"
                                                   "OONOP\nOOSOURCELINE|two\nOONOP\nOORET\nFCTEND\nEND\n");
    ASSERT_TRUE(load_program({program}));
    // Earlier tests may have raised the counter, so the test works with differences from this
    // value, while its result file starts out new in this directory.
    const std::int32_t writtenBefore = goals_written();  // the counter lives as long as the process
    auto& goals = OOVMInterpreter::solvedGoals;
    auto& covered = OOVMInterpreter::newlyCoveredPcs;
    goals.Clear();
    covered.Clear();
    sarnol_goals_result_file_set((dir_ + "/solved.txt").c_str());
    OOVMInterpreter::coverageOn = 1;
    // f holds pcs 2 .. 5: "one" at 2 and 3, "two" at 4 and 5.
    std::string expected;
    // The pcs run 2, 3, 4, 5 and start over, so each pair gives one line and the 64 entries give
    // 32, alternating "one" and "two". Only repeats in a row are dropped; a line that comes back
    // later is written again.
    for (int k = 0; k < 64; ++k) {
        covered.Append(2 + k % 4);
        if (k % 2 == 0) expected += k % 4 == 0 ? "one\n" : "two\n";
    }
    std::atomic<bool> done{false};
    std::thread timer([&] {
        while (!done.load()) {
            OOVMInterpreter::coverageRun.fetch_add(1);  // every call reads every covered pc's line
            write_solved_goals();
        }
    });
    // A failed load ends the loop through this flag. An ASSERT inside the loop would leave the
    // function with the timer thread still joinable, and its destructor would end the process.
    bool loaded = true;
    for (int k = 0; k < 150 && loaded; ++k) {
        reset_program();
        loaded = load_program({program});
        goals.Clear();
        // After a clear the writer skips as many goals as it has already written, so each round
        // needs more than that to give it work. With 5 written, 8 are added and the last 3 are
        // new.
        const std::int32_t target = goals_written() + 3;
        for (std::int32_t g = 0; g < target; ++g) goals.Add("goal " + std::to_string(g));
    }
    done = true;
    timer.join();
    ASSERT_TRUE(loaded) << Read("anaerrors.txt");
    // With the timer gone, one more restart makes the next call truncate the coverage file and
    // write it whole, so its content is exactly one pass over the covered pcs.
    OOVMInterpreter::coverageRun.fetch_add(1);
    write_solved_goals();
    EXPECT_EQ(Read("solved.txt.cov"), expected);
    const std::string written = Read("solved.txt");
    EXPECT_GT(goals_written(), writtenBefore);
    // Each goal is one line, so the line breaks in the file must equal what the counter gained
    // during this test, whatever the timing of the resets.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), goals_written() - writtenBefore);
    goals.Clear();
    covered.Clear();
    OOVMInterpreter::coverageRun.fetch_add(1);
    OOVMInterpreter::coverageOn = 0;
}

}  // namespace
