// Machine state: arrays made from the layout, thread slots, status names, start-up tables,
// debugger records, the run-time error entry, the memory dump and the published coverage list.
#include "machine_state.h"
#include "allocator_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "runtime_log.h"

namespace {

namespace fs = std::filesystem;

// The machine arrays and registers are static members of OOVMInterpreter, so tests share them; the
// fixture gives each test its own layout and releases the arrays afterwards. The process id in the
// folder name keeps parallel test processes apart.
class MachineStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qmx_machine_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        OOVMInterpreter::ReleaseMachineArrays();
        engine_working_dir_set("");
        fs::remove_all(dir_);
    }
    // Reads a layout from text.
    void Layout(const std::string& text) {
        const std::string path = (dir_ / "conf.ovm").string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // read_conf_ovm opens the file.
        std::ofstream(path) << "layout\n" << text;
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(read_conf_ovm(path));
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(MachineStateTest, ArraysAndThreadSlotsFromTheLayout) {
    Layout("OOVMMEMORYSIZE|20000\nOOVMSTACKSTART|1000\nOOVMTMPHEAPSTART|11000\nOOVMMAXTHREADSTACKSIZE|1000\n"
           "OOVMTHREADINFOSTARTPOS|1\nOOVMTHREADINFOSIZE|20\nOOVMTHREADNUMOFFSET|0\nOOVMSTACKSTARTOFFSET|1\n"
           "OOVMSTACKSIZEOFFSET|2\nOOVMSTACKPOINTEROFFSET|3\nOOVMFRAMEPOINTEROFFSET|4\nOOVMPROGRAMCOUNTEROFFSET|5\n"
           "OOVMTHREADOBJECTOFFSET|6\nOOVMTHREADSTATUSOFFSET|7\n");
    // The words from OOVMSTACKSTART 1000 up to OOVMTMPHEAPSTART 11000 hold ten stacks of 1000
    // words.
    ASSERT_EQ(oovm_thread_stack_count, 10);
    ASSERT_TRUE(OOVMInterpreter::CreateMachineArrays());
    EXPECT_EQ(OOVMInterpreter::memorySize, 20000);
    EXPECT_EQ(OOVMInterpreter::callRecordStacks.size(), 10u);
    // Both ends of the 20000 words and two addresses between them stand for the whole arrays.
    for (std::int32_t a : {0, 1, 9999, 19999}) {
        EXPECT_EQ(OOVMInterpreter::memory[a], 0);
        EXPECT_EQ(OOVMInterpreter::flags[a], nullptr);
        EXPECT_EQ(OOVMInterpreter::arrayDescriptors[a], 0);
        EXPECT_EQ(OOVMInterpreter::memoryBackup[a], 0);
        EXPECT_EQ(OOVMInterpreter::flagsBackup[a], nullptr);
    }
    // Stale values go in first, because on fresh memory the program counter would read 0 even if
    // InitThreadSlots left it alone.
    OOVMInterpreter::ThreadWord(3, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNING;
    OOVMInterpreter::ThreadWord(3, OOVMPROGRAMCOUNTEROFFSET) = 77;
    OOVMInterpreter::InitThreadSlots();
    // Slot address = start of the table + thread * slot size + offset, here 1 + 60 + 1 = 62.
    EXPECT_EQ(OOVMInterpreter::ThreadInfoAddress(3, OOVMSTACKSTARTOFFSET), 1 + 3 * 20 + 1);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMTHREADNUMOFFSET), 3);
    // Thread 3 owns the stack at 1000 + 3 * 1000 = 4000. Stack and frame pointer both begin at
    // that first word.
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMSTACKSTARTOFFSET), 4000);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMSTACKPOINTEROFFSET), 4000);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMFRAMEPOINTEROFFSET), 4000);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMSTACKSIZEOFFSET), 1000);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMTHREADSTATUSOFFSET), ThreadStatus::UNUSED);
    EXPECT_EQ(OOVMInterpreter::ThreadWord(3, OOVMPROGRAMCOUNTEROFFSET), 0);
    // The last slot's stack starts at 1000 + 9 * 1000 = 10000 and so ends just below 11000.
    EXPECT_EQ(OOVMInterpreter::ThreadWord(9, OOVMSTACKSTARTOFFSET), 10000);
    // A slot 10 would have this word at 1 + 10 * 20 + 1 = 202, well inside memory, so the read is
    // valid and shows whether the loop ran one slot too far.
    EXPECT_EQ(OOVMInterpreter::ThreadWord(10, OOVMSTACKSTARTOFFSET), 0) << "only the 10 slots are written";
}

TEST_F(MachineStateTest, NoArraysWithoutMemory) {
    Layout("OOVMMEMORYSIZE|0\n");
    EXPECT_FALSE(OOVMInterpreter::CreateMachineArrays());
    EXPECT_EQ(OOVMInterpreter::memory, nullptr);
    EXPECT_EQ(OOVMInterpreter::memorySize, 0);
    // No expectation follows: the call must simply return while memory is null.
    OOVMInterpreter::InitThreadSlots();  // writes nothing
}

TEST(ThreadStatusTest, Names) {
    // The position in this list is the status number, so a new or reordered status has to change
    // here as well.
    const char* const names[] = {"UNUSED",   "CREATED",  "STARTED", "WAITING", "WAIT",
                                 "NOTIFIED", "RUNNABLE", "RUNNING", "STOPPED", "DEAD"};
    for (std::int32_t s = 0; s <= 9; ++s) EXPECT_STREQ(OOVMInterpreter::ThreadStatusName(s), names[s]);
    EXPECT_STREQ(OOVMInterpreter::ThreadStatusName(ThreadStatus::DEAD), "DEAD");
    // Numbers just outside 0 to 9 give an empty string, not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(OOVMInterpreter::ThreadStatusName(10), "");
    EXPECT_STREQ(OOVMInterpreter::ThreadStatusName(-1), "");
}

TEST_F(MachineStateTest, StartUpTablesAndRecords) {
    Layout("OOVMMEMORYSIZE|5000\n");
    ASSERT_TRUE(OOVMInterpreter::CreateMachineArrays());
    // One flag per class index, false where the class gets no list; the 2 is the number of types.
    OOVMInterpreter::CreateRunTables({false, true, true}, 2);
    ASSERT_EQ(OOVMInterpreter::classInstances.size(), 3u);
    EXPECT_EQ(OOVMInterpreter::classInstances[0], nullptr) << "a class with an empty name has no list";
    ASSERT_NE(OOVMInterpreter::classInstances[2], nullptr);
    // The first and last word together show that the list is zeroed over its full kClassListWords
    // length.
    EXPECT_EQ(OOVMInterpreter::classInstances[2][0], 0);
    EXPECT_EQ(OOVMInterpreter::classInstances[2][kClassListWords - 1], 0);
    EXPECT_EQ(allocator_log::heap.Count(), 0u);
    EXPECT_EQ(allocator_log::highestArrayType, 2) << "arrays of the type indices 0 .. number of types";
    // The table has one entry for each memory word, so its size follows OOVMMEMORYSIZE.
    EXPECT_EQ(OOVMInterpreter::blockWordNumber.size(), 5000u);
    EXPECT_TRUE(OOVMInterpreter::runTablesExist);
    OOVMInterpreter::ReleaseRunTables();
    EXPECT_TRUE(OOVMInterpreter::classInstances.empty());
    EXPECT_FALSE(OOVMInterpreter::runTablesExist);

    // The records are static too; clearing them makes the new one land at index 0.
    OOVMInterpreter::allocationRecords.clear();
    OOVMInterpreter::AddAllocationRecord("Counter::count", nullptr, 300, 3);
    ASSERT_EQ(OOVMInterpreter::allocationRecords.size(), 1u);
    const HeapObjectRecord& r = OOVMInterpreter::allocationRecords[0];
    EXPECT_EQ(r.text, "Counter::count");
    EXPECT_EQ(r.count, 1);
    // The record lists every address of the block: 3 words from 300 are 300, 301 and 302.
    EXPECT_EQ(r.words, (std::vector<std::int32_t>{300, 301, 302}));

    const std::int32_t a = OOVMInterpreter::AddArrayDescriptor({1, 7, 4});
    const std::int32_t b = OOVMInterpreter::AddArrayDescriptor({2, 7, 3, 7, 5});
    // Only a lower bound is checked, since other descriptors may have taken numbers earlier in
    // this process. The second record differs from the first and must get the very next number.
    EXPECT_GE(a, 2);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(OOVMInterpreter::ArrayDescriptor(a), (std::vector<std::int32_t>{1, 7, 4}));
    EXPECT_EQ(OOVMInterpreter::ArrayDescriptor(b).size(), 5u);
    // One numbering with the program model's statics; an equal record keeps its number.
    EXPECT_EQ(OOVMSourceInfo::DescriptorNumber({1, 7, 4}), a);
    EXPECT_EQ(OOVMInterpreter::AddArrayDescriptor({1, 7, 4}), a);
    EXPECT_EQ(OOVMInterpreter::AddArrayDescriptor({2, 7, 3, 7, 5}), b);
    // Number 0 and numbers not yet given out yield an empty record, so a caller can look up either
    // without a check of its own.
    EXPECT_TRUE(OOVMInterpreter::ArrayDescriptor(0).empty());
    EXPECT_TRUE(OOVMInterpreter::ArrayDescriptor(b + 1000).empty());
}

TEST_F(MachineStateTest, RuntimeErrorCarriesTheRegisters) {
    Layout("OOVMMEMORYSIZE|100\n");
    ASSERT_TRUE(OOVMInterpreter::CreateMachineArrays());
    engine_working_dir_set(dir_.string());
    runtime_error_log_entries_reset();
    // Two different values show which register is printed where. Both are printed as they stand,
    // although they lie beyond the 100 words of memory.
    OOVMInterpreter::pc = 123;
    OOVMInterpreter::sp = 5017;
    OOVMInterpreter::WriteRuntimeError();
    // The repeated call must add a second, identical entry; entries are neither merged nor
    // overwritten.
    OOVMInterpreter::WriteRuntimeError();
    classmapcreationerror();
    // Each entry starts with its line break instead of ending with one, so the file opens with an
    // empty line and has no break at the end.
    EXPECT_EQ(Read(dir_ / "runtimeerrs.QMX"),
              "\nno memory for address error [oovmpc=123, oovmsp=5017]"
              "\nno memory for address error [oovmpc=123, oovmsp=5017]"
              "\nclassmapcreationerror [oovmpc=123, oovmsp=5017]");
    trace_check_site("nullpointer37");
    EXPECT_EQ(fs::directory_iterator(dir_)->path().filename(), "runtimeerrs.QMX") << "the hook writes no file";
}

TEST_F(MachineStateTest, MemoryDump) {
    Layout("OOVMMEMORYSIZE|20\n");
    ASSERT_TRUE(OOVMInterpreter::CreateMachineArrays());
    OOVMInterpreter::memory[1] = 0x1f;
    // A negative word checks that the dump prints the unsigned 32-bit pattern, ffffffff, and no
    // minus sign.
    OOVMInterpreter::memory[17] = -1;
    OOVMInterpreter::DumpMemory((dir_ / "mem.txt").string());
    // A line starts with its first address in decimal, six wide; each word follows in hexadecimal,
    // nine wide, with a space after it.
    std::string want = "\n     0 :";
    for (int i = 0; i < 16; ++i) want += i == 1 ? "       1f " : "        0 ";
    // Twenty words make one full line of 16 and a rest of 4, which is not padded. Address 17 is
    // the second word of this line.
    want += "\n    16 :        0  ffffffff         0         0 ";
    EXPECT_EQ(Read(dir_ / "mem.txt"), want);
    OOVMInterpreter::DumpMemory((dir_ / "missing" / "mem.txt").string());  // skipped silently
}

// The sets are static and expected empty, so no test that runs earlier in the same process may
// leave elements in them.
TEST(InterpreterGlobalsTest, SetsAndTablesHaveTheirCapacities) {
    for (const IntHashSet* s : {&OOVMInterpreter::positiveConditions, &OOVMInterpreter::negativeConditions,
                                &OOVMInterpreter::stepPositiveConditions, &OOVMInterpreter::stepNegativeConditions,
                                &OOVMInterpreter::conditionIdentifiers, &OOVMInterpreter::FlagChangeSet}) {
        EXPECT_EQ(s->Capacity(), kInterpreterSetCapacity);
        EXPECT_EQ(s->Count(), 0);
    }
    EXPECT_EQ(OOVMInterpreter::SMICache.Capacity(), kExpressionTableCapacity);
    EXPECT_EQ(OOVMInterpreter::SMICache2.Capacity(), kExpressionTableCapacity);
    EXPECT_EQ(OOVMInterpreter::SMICache.Entries() + OOVMInterpreter::SMICache2.Hits(), 0);
}

// The coverage list is appended by the search while the driver's timer thread reads it.
TEST(PublishedIntListTest, ReaderSeesWholeElements) {
    PublishedIntList list;
    // Three full chunks and 17 more elements make the list cross three chunk borders and end
    // inside a fourth chunk.
    constexpr std::int32_t kCount = 3 * PublishedIntList::kChunk + 17;
    std::thread reader([&] {
        std::int32_t seen = 0;
        while (seen < kCount) {
            const std::int32_t n = list.Count();
            // Every index below a count the reader has seen must already hold its final value, so
            // an append may publish the count only after the element. The value i * 3 ties each
            // element to its index.
            for (std::int32_t i = seen; i < n; ++i) ASSERT_EQ(list.At(i), i * 3);
            seen = n;
        }
    });
    for (std::int32_t i = 0; i < kCount; ++i) ASSERT_TRUE(list.Append(i * 3));
    // The reader has to finish before Clear, which takes the count back to 0 under anyone still
    // reading.
    reader.join();
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // After Clear, appending starts again at index 0.
    list.Append(5);
    EXPECT_EQ(list.At(0), 5);
}

}  // namespace
