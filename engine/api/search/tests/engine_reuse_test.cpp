// One process, many runs: set-ups, loads, searches and replays one after the other must each see
// only their own program (the sanitizer build is the judge of stale nodes and records).
#include <gtest/gtest.h>

#include "action_exports.h"
#include "search_dispatch.h"
#include "interp_reset.h"
#include "search_exports.h"
#include "search_fixture.h"
#include "store_ops.h"

namespace {

using I = OOVMInterpreter;

// A thread takes a symbolic x in 0 .. 5 and sets hit to 1 on the branch x - 3 /= 0, for ever (the
// difference and the branch's condition are shared by their text).
const char kSymbolicProgram[] =
    "//\n"
    "CLASSBEGIN|T\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|x|OOINT\nVAR|NORM|STATIC|hit|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||T::run||OOVOID\n"
    "OOLABEL|step\n"
    "OOCONSTI|0\nOOCONSTI|5\nOOSYMBOLICIUPDOWNLIMIT\nOOPUTSTATICI|x\n"
    "OOGETSTATICI|x\nOOCONSTI|3\nOOSUBI\nOOIFI\nOOJMPZERO|step\n"
    "OOCONSTI|1\nOOPUTSTATICI|hit\nOOJMP|step\n"
    "OORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|T\nOOTHREADNEW|T|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

class EngineReuseTest : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        search_result_writers = SearchResultWriters{};
        sarnol_options.goalsFile = Path("goals.txt");
    }
    // Prepares and searches the program for the goal; the goals solved.
    std::int32_t Search(const char* program, const std::string& goal) {
        UseProgram(program);
        Write(Path("goals.txt"), goal + "\n");
        EXPECT_EQ(prepareTestGeneration(), 1) << Read(Path("anaerrors.txt"));
        EXPECT_EQ(startTestGeneration(), 1);
        return getNumSolvedTestGoals();
    }
};

// A second set-up of the machine (a new symbol table) in one process: the conditions shared by
// their text in the first run are none of the second run's.
TEST_F(EngineReuseTest, ASecondSetUpSharesNoConditionWithTheFirst) {
    for (int setUp = 0; setUp < 2; ++setUp) {
        SCOPED_TRACE(setUp);
        if (setUp > 0) initDll();
        EXPECT_EQ(Search(kSymbolicProgram, "hit = 1"), 1);
    }
    // The full reset leaves none either.
    StoreOps::ResetAll();
    EXPECT_EQ(I::SMICache2.Entries(), 0);
}

// A load of another program (here the plain load the debugger window and the analyses use) resets
// the interpreter with the program, so that no record of the first run points into the freed one.
TEST_F(EngineReuseTest, ALoadOfAnotherProgramAfterARunResetsTheInterpreter) {
    EXPECT_EQ(Search(kSymbolicProgram, "hit = 1"), 1);
    ASSERT_GT(StoreOps::NumNewStates(), 0);
    Write(Path("other.ovs"), kCounterProgram);
    ASSERT_TRUE(load_program({Path("other.ovs")}));
    EXPECT_EQ(StoreOps::StoredRecordCount(), 0) << "the first run's store is gone";
    EXPECT_EQ(I::SMICache2.Entries(), 0);
    EXPECT_EQ(Search(kCounterProgram, "cond = 3"), 1);
    ASSERT_TRUE(load_program({Path("p.ovs")}));
    EXPECT_EQ(Search(kSymbolicProgram, "hit = 1"), 1);
}

// The call-timing totals of an instrumentation run add up over its replays, each of which starts
// with the full reset: the reset keeps them, only the run's own start zeroes them.
TEST_F(EngineReuseTest, TheFullResetKeepsTheCallTimingTotals) {
    I::callTiming.staticCallTicks = 11;
    I::callTiming.virtualCallTicks = 12;
    I::callTiming.returnTicks = 13;
    I::symbolicProfile.profile4Ticks = 14;
    StoreOps::ResetAll();
    EXPECT_EQ(I::callTiming.staticCallTicks, 11);
    EXPECT_EQ(I::callTiming.virtualCallTicks, 12);
    EXPECT_EQ(I::callTiming.returnTicks, 13);
    EXPECT_EQ(I::ValueReturnTicks(), 14);
    I::ResetCallTiming();
    EXPECT_EQ(I::callTiming.staticCallTicks, 0);
    EXPECT_EQ(I::ValueReturnTicks(), 0);
}

}  // namespace
