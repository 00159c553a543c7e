// The debugger's loading, stepping, breakpoint and replay buttons.
#include "debugger_fixture.h"
#include "machine_layout.h"
#include "store_ops.h"

namespace debugger_test {
namespace {

// Three functions of two, one and four instructions, read with an empty omvex.ovs.
const char kThreeFunctions[] =
    "//\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||a||OOVOID\nOONOP\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||c||OOVOID\nOONOP\nOONOP\nOONOP\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||b||OOVOID\nOORET\nFCTEND\nEND\n";

TEST_F(Debugger, LoadListsEveryInstructionAtItsPc) {
    std::filesystem::create_directory(Path("install"));
    WriteFile(Path("install/omvex.ovs"), "//\nEND\n");
    engine_install_dir_set(Path("install"));
    AddBreakpoint(12);
    LoadProgram(kThreeFunctions);

    const TCMyListCtrl& code = *dlg().programCode;
    ASSERT_EQ(code.row_count(), 8) << code.content();
    EXPECT_EQ(code.cell(0, 0), "===>");
    EXPECT_EQ(code.cell(0, 1), "GOTO OOVMSETUP");
    // By name: a, then b, then c.
    const char* mnemonics[] = {"OONOP", "OORET", "OORET", "OONOP", "OONOP", "OONOP", "OORET"};
    for (int row = 1; row < 8; ++row) {
        EXPECT_EQ(code.cell(row, 0), std::to_string(row));
        EXPECT_EQ(code.cell(row, 1).rfind(mnemonics[row - 1], 0), 0u) << row << ": " << code.cell(row, 1);
    }
    EXPECT_EQ(dlg().pcMarkerRow, 0);
    EXPECT_EQ(dlg().breakpointList->count(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("anaerrors.txt")));
    EXPECT_EQ(engine_working_dir(), dir_);
    EXPECT_EQ(engine_program_file(), Path("prog.ovs"));

    // A second load without Stop puts its rows in front of the old ones; after Stop it starts anew.
    Click(ids::kLoadProg);
    EXPECT_EQ(code.row_count(), 16);
    Click(ids::kStop);
    EXPECT_EQ(code.row_count(), 0);
    Click(ids::kLoadProg);
    EXPECT_EQ(code.row_count(), 8);
    engine_install_dir_set(QMX_STAGED_INSTALL);
}

// A program that defines a member of a library class (the environment thread's body, as every
// program with its environment does) loads cleanly: the library is read first.
TEST_F(Debugger, LoadReadsTheLibraryBeforeTheProgram) {
    LoadProgram(
        "//\n"
        "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOORET\nFCTEND\n"
        "FCTBEGIN|NORM|VIRT|OOVOID||OMThreadEnv::Execute||OOVOID\nOONOP\nOORET\nFCTEND\nEND\n");
    EXPECT_EQ(ReadFile(Path("anaerrors.txt")), "");
}

// A new load resets the interpreter: the records of the earlier run (which point into the freed
// program) and its halt flags are gone.
TEST_F(Debugger, ALoadStartsFromACleanMachine) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    testing::internal::CaptureStderr();
    Click(ids::kRun);  // to the program's end
    testing::internal::GetCapturedStderr();
    ASSERT_GT(dlg().heapList->count(), 0);
    Click(ids::kLoadProg);
    EXPECT_EQ(I::debugFinished + I::debugDeadlock, 0);
    Click(ids::kStart);
    EXPECT_EQ(dlg().heapList->count(), 0);
    EXPECT_EQ(dlg().threadList->count(), 0);
    EXPECT_EQ(dlg().callStackList->count(), 0);
    AddBreakpoint(AddPc(0));
    Click(ids::kRun);
    EXPECT_EQ(I::pc, AddPc(0));
}

TEST_F(Debugger, StepMovesTheMarkerAndSelectsAHitBreakpoint) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    EXPECT_EQ(I::pc, 0);
    Click(ids::kStep);
    const int first = I::pc;
    ASSERT_NE(first, 0);
    EXPECT_EQ(dlg().programCode->cell(0, 0), "0");
    EXPECT_EQ(dlg().programCode->cell(first, 0), "===>");
    AddBreakpoint(99999);
    AddBreakpoint(first + 1);
    EXPECT_EQ(dlg().breakpointList->selected(), -1);
    Click(ids::kStep);
    EXPECT_EQ(I::pc, first + 1);
    EXPECT_EQ(dlg().breakpointList->selected(), 1);
}

TEST_F(Debugger, ABreakpointIsListedOnce) {
    for (const char* text : {"12", "12", "", "", "7"}) {
        Type(ids::kBreakpointField, text);
        Click(ids::kAddBreakpoint);
        EXPECT_EQ(dlg().breakpointField->text(), "");
    }
    EXPECT_EQ(dlg().breakpointList->items(), (std::vector<std::string>{"12", "", "7"}));
    Click(ids::kStop);
    AddBreakpoint(12);
    EXPECT_EQ(dlg().breakpointList->items(), std::vector<std::string>{"12"});
}

TEST_F(Debugger, RunStopsAtBreakpointsAndContinueGoesOn) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    AddBreakpoint(AddPc(0));
    AddBreakpoint(MainPc(kMainCall));
    Click(ids::kRun);
    EXPECT_EQ(I::pc, MainPc(kMainCall));
    EXPECT_EQ(dlg().breakpointList->selected(), 1);
    EXPECT_EQ(dlg().programCode->cell(I::pc, 0), "===>");
    // Run on a breakpoint executes nothing.
    const std::int32_t sp = I::sp;
    Click(ids::kRun);
    EXPECT_EQ(I::pc, MainPc(kMainCall));
    EXPECT_EQ(I::sp, sp);
    Click(ids::kContinue);
    EXPECT_EQ(I::pc, AddPc(0));
    EXPECT_EQ(dlg().breakpointList->selected(), 0);
}

TEST_F(Debugger, StepOverRunsThroughTheCall) {
    RunTo(MainPc, kMainCall);
    AddBreakpoint(AddPc(2));
    Click(ids::kStepOver);
    EXPECT_EQ(I::pc, MainPc(kMainCall + 1));
    EXPECT_EQ(dlg().callStackList->items(), std::vector<std::string>{"OOVOID||main||OOVOID"});
    // The breakpoint on the way was highlighted and did not stop it.
    EXPECT_EQ(dlg().breakpointList->selected(), 1);
    EXPECT_EQ(dlg().programCode->cell(I::pc, 0), "===>");
}

// Run and StepOver end on a machine that cannot go on, refresh and say why; started on such a
// machine they step nothing.
TEST_F(Debugger, LoopsEndWhenTheMachineHalts) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    testing::internal::CaptureStderr();
    Click(ids::kRun);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(I::debugFinished != 0 || I::debugDeadlock != 0);
    EXPECT_EQ(err.rfind("debugger: Run stopped: ", 0), 0u) << err;
    EXPECT_EQ(dlg().programCode->cell(I::pc, 0), "===>");
    EXPECT_EQ(dlg().spField->text(), std::to_string(I::sp));

    for (const int button : {ids::kRun, ids::kStepOver}) {
        const std::vector<std::int32_t> before(I::memory, I::memory + I::memorySize);
        const std::int32_t pc = I::pc;
        testing::internal::CaptureStderr();
        Click(button);
        err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(I::pc, pc);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), I::memory));
        EXPECT_NE(err.find(" stopped: "), std::string::npos) << button;
    }
}

// A program that never reaches a breakpoint nor halts: Run gives up after its step bound.
TEST_F(Debugger, RunGivesUpAfterItsStepBound) {
    LoadProgram("//\nFCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOLABEL|again\nOOJMP|again\nOORET\nFCTEND\nEND\n");
    Click(ids::kStart);
    testing::internal::CaptureStderr();
    Click(ids::kRun);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "debugger: Run stopped: no breakpoint after 10000000 steps\n");
    EXPECT_EQ(dlg().programCode->cell(I::pc, 0), "===>");
}

// Without a program (none loaded, or reset by a search set-up) nothing is stepped: the loops end
// at once instead of stepping nothing ten million times (StepOver refreshes at each step).
TEST_F(Debugger, ButtonsWithoutAProgramStepNothing) {
    RunTo(AddPc, 2);
    Click(ids::kSimSearch);  // without an interface file: the program is reset
    ASSERT_EQ(recorder_.documents.size(), 1u);
    Click(ids::kStop);  // no breakpoint left
    const std::vector<std::int32_t> before(I::memory, I::memory + I::memorySize);
    const std::int32_t pc = I::pc;
    testing::internal::CaptureStderr();
    for (const int button : {ids::kStep, ids::kStepOver, ids::kRun, ids::kContinue}) Click(button);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(I::pc, pc);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), I::memory));
    const std::string outside = " stopped: the pc " + std::to_string(pc) + " lies outside the program\n";
    EXPECT_EQ(err, "debugger: StepOver" + outside + "debugger: Run" + outside + "debugger: Run" + outside);
}

// Start and Next are guarded as the loops are: without a program they change nothing and say so.
TEST_F(Debugger, StartAndNextWithoutAProgramDoNothing) {
    RunTo(AddPc, 2);
    WriteFile(Path("path1.txt"), "0|0\nEND\n");
    Click(ids::kLoadPath);
    Click(ids::kSimSearch);  // without an interface file: the program is reset
    const std::vector<std::int32_t> before(I::memory, I::memory + I::memorySize);
    const std::int32_t pc = I::pc;
    const std::int32_t traceRun = I::traceRun;
    testing::internal::CaptureStderr();
    Click(ids::kStart);
    Click(ids::kNext);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(I::pc, pc);
    EXPECT_EQ(I::traceRun, traceRun);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), I::memory));
    EXPECT_EQ(dlg().replayStep, 0);
    EXPECT_EQ(err, "debugger: Start stopped: no program is loaded\ndebugger: Next stopped: no program is loaded\n");
}

// The program path names a file: an empty File field or a folder is refused with a line, and
// nothing is loaded.
TEST_F(Debugger, ButtonsThatReadTheProgramRefuseAFolder) {
    std::filesystem::create_directory(Path("folder"));
    for (const std::string& field : {std::string(), Path("folder"), Path("folder") + "/"}) {
        SCOPED_TRACE(field);
        LoadProgram(kCounterProgram);
        const int rows = dlg().programCode->row_count();
        Type(ids::kFileField, field);
        testing::internal::CaptureStderr();
        Click(ids::kLoadProg);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("debugger: Load Prog: "), std::string::npos) << err;
        EXPECT_NE(err.find(" is a folder, not a program file; nothing loaded\n"), std::string::npos) << err;
        EXPECT_EQ(dlg().programCode->row_count(), rows);
        EXPECT_GT(S::ProgramLength, 0);
    }
    // The search set-ups read the program too: they write no interface file beside a folder.
    Type(ids::kFileField, Path("folder"));
    testing::internal::CaptureStderr();
    Click(ids::kSimSearch);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "debugger: search set-up: " + Path("folder") + " is a folder, not a program file; nothing loaded\n");
    EXPECT_TRUE(recorder_.documents.empty());
    EXPECT_GT(S::ProgramLength, 0);
}

TEST_F(Debugger, LoopsDoNotStepAMachineWithARuntimeError) {
    for (const int button : {ids::kRun, ids::kStepOver}) {
        SCOPED_TRACE(button);
        LoadProgram(kCounterProgram);
        Click(ids::kStart);
        Click(ids::kStep);
        I::memory[OOVMERRORPOS] = OOVMNULLPOINTERERROR;
        const std::int32_t pc = I::pc;
        testing::internal::CaptureStderr();
        Click(button);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(I::pc, pc);
        EXPECT_NE(err.find("run-time error " + std::to_string(OOVMNULLPOINTERERROR)), std::string::npos) << err;
        Click(ids::kStop);
    }
}

TEST_F(Debugger, StopEmptiesTheViewsAndKeepsRegistersAndReplay) {
    RunTo(AddPc, 8);
    WriteFile(Path("path1.txt"), "0|0\nEND\n");
    Click(ids::kLoadPath);
    Click(ids::kNext);
    const std::string sp = dlg().spField->text();
    Click(ids::kStop);
    OOVMDebugDlg& d = dlg();
    for (const qmxui::ListBox* list : {d.symbolicList, d.staticsList, d.staticValueList, d.breakpointList, d.threadList,
                                       d.frameList, d.memberList, d.heapList, d.pathConditionList, d.callStackList}) {
        EXPECT_EQ(list->count(), 0) << list->id();
    }
    EXPECT_EQ(d.programCode->row_count(), 0);
    EXPECT_EQ(d.spField->text(), sp);
    EXPECT_EQ(d.replayList->count(), 1);
    EXPECT_EQ(d.replayStep, 1);
    // Lists 1039 and 1041 are never filled; Restart changes nothing.
    Click(ids::kRestart);
    EXPECT_EQ(d.list1039->count() + d.list1041->count(), 0);
    EXPECT_EQ(d.replayStep, 1);
}

TEST_F(Debugger, NextReplaysThePathFileAndShowsTheTrace) {
    LoadProgram(kCounterProgram);
    WriteFile(Path("path1.txt"), "0|0\n1|3\nEND\n");
    Click(ids::kLoadPath);
    OOVMDebugDlg& d = dlg();
    EXPECT_EQ(d.replayList->items(), (std::vector<std::string>{"0|0", "1|3"}));
    EXPECT_EQ(d.replayStep, 0);

    Click(ids::kNext);  // the trace run starts
    EXPECT_EQ(I::traceRun, 1);
    EXPECT_EQ(StoreOps::traceStepCount, 0);
    EXPECT_EQ(d.replayList->selected(), 0);
    Click(ids::kNext);  // thread 0 with 0
    EXPECT_EQ(StoreOps::traceStepCount, 1);
    EXPECT_EQ(d.replayList->selected(), 1);
    EXPECT_TRUE(recorder_.documents.empty());
    Click(ids::kNext);  // thread 1 with 3, then the trace
    EXPECT_EQ(StoreOps::traceStepCount, 2);
    EXPECT_EQ(recorder_.documents, std::vector<std::string>{Path("trace.txt")});
    EXPECT_TRUE(std::filesystem::exists(Path("trace.txt")));
    Click(ids::kNext);  // beyond the end: nothing
    EXPECT_EQ(StoreOps::traceStepCount, 2);
    EXPECT_EQ(recorder_.documents.size(), 1u);
    EXPECT_EQ(d.replayStep, 3);

    // Load Path again lists the lines again and starts over.
    Click(ids::kLoadPath);
    EXPECT_EQ(d.replayList->count(), 4);
    EXPECT_EQ(d.replayStep, 0);
    Click(ids::kNext);
    EXPECT_EQ(d.replayList->selected(), 0);
}

TEST_F(Debugger, LoadPathReadsUpToEndOrTheEndOfTheFile) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"END line", "0|0\r\n1|3\r\nEND\r\n2|2\n", {"0|0", "1|3"}},
        {"no END line", "0|0\n1|3", {"0|0", "1|3"}},
        {"empty file", "", {}},
        {"no file", nullptr, {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg().replayList->clear();
        dlg().replayList->add("kept");
        dlg().replayStep = 5;
        std::filesystem::remove(Path("path1.txt"));
        if (c.text != nullptr) WriteFile(Path("path1.txt"), c.text);
        Click(ids::kLoadPath);
        std::vector<std::string> expected{"kept"};
        if (c.text != nullptr) expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(dlg().replayList->items(), c.text != nullptr ? expected : c.lines);
        EXPECT_EQ(dlg().replayStep, c.text != nullptr ? 0 : 5);
    }
}

TEST_F(Debugger, AReplayLineForAThreadThatDoesNotExistExecutesNothing) {
    LoadProgram(kCounterProgram);
    WriteFile(Path("path1.txt"), "7|0\n-1|0\n0|0\nEND\n");
    Click(ids::kLoadPath);
    Click(ids::kNext);
    const std::vector<std::int32_t> before(I::memory, I::memory + I::memorySize);
    testing::internal::CaptureStderr();
    Click(ids::kNext);
    Click(ids::kNext);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), I::memory));
    EXPECT_EQ(StoreOps::traceStepCount, 0);
    EXPECT_EQ(dlg().replayStep, 3);
    EXPECT_NE(err.find("replay line 1 \"7|0\""), std::string::npos) << err;
    EXPECT_NE(err.find("replay line 2 \"-1|0\""), std::string::npos) << err;
    Click(ids::kNext);  // the replay goes on with the next line
    EXPECT_EQ(StoreOps::traceStepCount, 1);
}

}  // namespace
}  // namespace debugger_test
