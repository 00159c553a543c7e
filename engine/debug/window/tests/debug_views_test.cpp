// The debugger window: creation and showing through the plug-in exports, and its views.
#include <cstring>

#include "debugger_fixture.h"
#include "machine_layout.h"
#include "observe_ops.h"
#include "smi_expr.h"
#include "store_ops.h"

namespace debugger_test {
namespace {

TEST_F(Debugger, IsCreatedHiddenAndShownByItem101) {
    // A window of its own, never shown (the fixture shows the one it makes).
    debug_dialog_renew();
    create_debug_dialog();
    qmxui::ScriptedResponder script;
    qmxui::ScopedResponder guard(&script);
    EXPECT_TRUE(dlg().created());
    EXPECT_FALSE(dlg().visible());
    EXPECT_EQ(dlg().template_id(), ids::kTemplate);
    const auto& columns = dlg().programCode->columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].heading, "PC");
    EXPECT_EQ(columns[0].width, 50);
    EXPECT_EQ(columns[1].heading, "Iteration");
    EXPECT_EQ(columns[1].width, 500);
    EXPECT_EQ(dlg().programCode->row_count(), 0);
    EXPECT_EQ(dlg().programCode->extended_style(),
              qmxui::ListControl::kFullRowSelect | qmxui::ListControl::kTrackSelect);
    EXPECT_EQ(dlg().debugFolder, dir_);

    for (const std::int32_t item : {100, 0, 102}) EXPECT_EQ(OOVMPluginInvokeItem(item), 1);
    EXPECT_FALSE(dlg().visible());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(OOVMPluginInvokeItem(101), 1);
    EXPECT_TRUE(dlg().visible());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].rfind("Dialog\n", 0), 0u);

    // Close hides the window; the next show finds the views as they were.
    LoadProgram(kCounterProgram);
    const std::string before = dlg().describe();
    Click(ids::kClose);
    EXPECT_FALSE(dlg().visible());
    OOVMPluginInvokeItem(101);
    EXPECT_TRUE(dlg().visible());
    EXPECT_EQ(dlg().describe(), before);

    // Without a working folder the debug folder starts as ".".
    engine_working_dir_set("");
    debug_dialog_renew();
    create_debug_dialog();
    EXPECT_EQ(dlg().debugFolder, ".");
    engine_working_dir_set(dir_);
}

TEST_F(Debugger, TheFileFieldGivesTheProgramPath) {
    struct Case {
        std::string field;
        std::string folder;  // the debug folder afterwards
        std::string path;
        bool named;
    };
    const Case cases[] = {
        {"prog", dir_, dir_ + "/prog", false},
        {"/work/model/prog", "/work/model", "/work/model/prog", true},
        {"/prog", "/", "/prog", true},
        {"prog2", "/", "/prog2", false},  // the folder named last stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Type(ids::kFileField, c.field);
        bool named = false;
        EXPECT_EQ(dlg().ProgramPath(&named), c.path);
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(dlg().debugFolder, c.folder);
    }
    // The field takes at most 299 characters.
    Type(ids::kFileField, std::string(400, 'x'));
    EXPECT_EQ(dlg().file->text().size(), 299u);
}

// Stopped in Counter::add just before its return: the stack, the frame, the heap object, the
// statics, the threads, the symbolic input and the path condition.
TEST_F(Debugger, ViewsShowTheMachineInsideAMemberFunction) {
    RunTo(AddPc, 8);  // OORETI
    OOVMDebugDlg& d = dlg();
    EXPECT_EQ(d.programCode->cell(I::pc, 0), "===>");
    EXPECT_EQ(d.spField->text(), std::to_string(I::sp));
    EXPECT_EQ(d.fpField->text(), std::to_string(I::fp));
    EXPECT_EQ(d.stSp->text(), std::to_string(I::memory[I::sp]));
    EXPECT_EQ(d.hpField->text(), std::to_string(I::heapTop));

    EXPECT_EQ(d.callStackList->items(),
              (std::vector<std::string>{"OOVOID||main||OOVOID", "OOINT||Counter::add||OOINT"}));

    const std::vector<std::string>& frame = d.frameList->items();
    ASSERT_EQ(frame.size(), 10u) << d.frameList->content();
    const std::int32_t counter = I::memory[S::GetStaticAddress("counter")];
    EXPECT_EQ(frame[0], "LOC_0: THIS : " + std::to_string(counter));
    EXPECT_EQ(std::vector<std::string>(frame.begin() + 1, frame.begin() + 7),
              (std::vector<std::string>{"LOC_1 : OOINT", "5", "LOC_2 : OOINT", "5", "LOC_3 : OOINT", "7"}));
    EXPECT_EQ(frame[7].rfind("RETPC:   ", 0), 0u);
    EXPECT_EQ(frame[8].rfind("RETFP:   ", 0), 0u);
    EXPECT_EQ(frame[9].rfind("RETSP:   ", 0), 0u);
    const CallRecord& record = StoreOps::CurrentCallRecords().back();
    EXPECT_EQ(frame[7], "RETPC:   " + std::to_string(I::memory[record.frame[0]]));

    // The Counter object: its view word shows only its name, then the members in layout order.
    const int counterRow = d.heapList->find_exact(std::to_string(counter) + "    :  Counter");
    ASSERT_NE(counterRow, -1) << d.heapList->content();
    d.heapList->select(counterRow);
    EXPECT_EQ(d.memberList->items(), (std::vector<std::string>{"Counter", "Counter::count", "5", "Counter::scale", "0"}));

    // Float statics.
    for (const auto& [name, shown] : {std::pair<std::string, std::string>{"rate", "2.5000"}, {"drop", "-0.2500"}}) {
        const int row = d.staticsList->find_exact(std::to_string(S::GetStaticAddress(name)) + "    :  " + name +
                                                  "    :  OOFLOAT");
        ASSERT_NE(row, -1) << d.staticsList->content();
        d.staticsList->select(row);
        EXPECT_EQ(d.staticValueList->items(), std::vector<std::string>{shown});
    }

    // Four lines a thread, for each thread made.
    ASSERT_EQ(d.threadList->count(), 4 * static_cast<int>(I::CreatedThreads().size()));
    EXPECT_EQ(d.threadList->item(0), "THREAD:   " + std::to_string(I::CreatedThreads()[0]));
    EXPECT_EQ(d.threadList->item(1).rfind(" ---->  ", 0), 0u);
    EXPECT_EQ(d.threadList->item(2).rfind(" refers to object --> ", 0), 0u);
    EXPECT_EQ(d.threadList->item(3).rfind(" pc: ", 0), 0u);

    // The symbolic input lies in the static "input".
    const std::string input = std::to_string(S::GetStaticAddress("input")) + " : ";
    ASSERT_EQ(d.symbolicList->count(), 1) << d.symbolicList->content();
    EXPECT_EQ(d.symbolicList->item(0).rfind(input, 0), 0u);

    EXPECT_EQ(ReadFile(Path("pc.txt")), ObserveOps::PathConditionText() + "\n");
}

TEST_F(Debugger, ARunningThreadShowsItsStatus) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    // Past the set-up the threads run; the one that runs is the current thread.
    int running = -1;
    for (int n = 0; n < 300 && running == -1; ++n) {
        Click(ids::kStep);
        running = dlg().threadList->find_exact(" ---->  RUNNING");
    }
    ASSERT_GT(running, 0) << dlg().threadList->content();
    EXPECT_EQ(running % 4, 1);
    EXPECT_EQ(dlg().threadList->item(running - 1), "THREAD:   " + std::to_string(I::currentThread));
}

TEST_F(Debugger, RegistersBelowTheStackBottomKeepTheirText) {
    LoadProgram(kCounterProgram);
    struct Case {
        std::int32_t sp;
        bool sp1Written;
        bool sp2Written;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.sp);
        dlg().stSp1->set_text("old1");
        dlg().stSp2->set_text("old2");
        const std::int32_t saved = I::sp;
        I::sp = c.sp;
        debug_dialog_show_registers();
        I::sp = saved;
        EXPECT_EQ(dlg().spField->text(), std::to_string(c.sp));
        EXPECT_EQ(dlg().stSp1->text() == "old1", !c.sp1Written);
        EXPECT_EQ(dlg().stSp2->text() == "old2", !c.sp2Written);
    }
}

TEST_F(Debugger, TheMarkerFollowsThePc) {
    LoadProgram(kCounterProgram);
    const std::int32_t saved = I::pc;
    I::pc = 7;
    debug_dialog_mark_pc();
    I::pc = 8;
    debug_dialog_mark_pc();
    I::pc = saved;
    EXPECT_EQ(dlg().programCode->cell(0, 0), "0");
    EXPECT_EQ(dlg().programCode->cell(7, 0), "7");
    EXPECT_EQ(dlg().programCode->cell(8, 0), "===>");
    EXPECT_EQ(dlg().programCode->last_ensured_visible(), 8);
}

TEST_F(Debugger, PathConditionLinesHoldThirtyCharacters) {
    LoadProgram(kCounterProgram);
    SmiExpr* saved = I::pathCondition;
    for (const auto& [length, lines] : {std::pair<int, int>{30, 1}, {31, 2}, {60, 2}, {61, 3}}) {
        SCOPED_TRACE(length);
        const std::string name(static_cast<std::size_t>(length), 'v');
        SmiExpr* node = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
        smi_expr_str_set(node, strdup(name.c_str()));
        I::pathCondition = node;
        debug_dialog_show_path_condition();
        I::pathCondition = saved;
        smi_expr_free(node);
        ASSERT_EQ(dlg().pathConditionList->count(), lines);
        EXPECT_EQ(dlg().pathConditionList->item(0), name.substr(0, 30));
        std::string joined;
        for (const std::string& line : dlg().pathConditionList->items()) joined += line;
        EXPECT_EQ(joined, name);
        EXPECT_EQ(ReadFile(Path("pc.txt")), name + "\n");
    }
    // No path condition: no line.
    I::pathCondition = nullptr;
    debug_dialog_show_path_condition();
    I::pathCondition = saved;
    EXPECT_EQ(dlg().pathConditionList->count(), 0);
}

TEST_F(Debugger, FloatWordsShowFourTruncatedDecimals) {
    const std::pair<float, const char*> cases[] = {
        {2.5f, "2.5000"}, {-0.25f, "-0.2500"}, {0.0f, "0.0000"}, {1.99999f, "1.9999"}, {-3.0f, "-3.0000"},
        {0.0625f, "0.0625"}, {3e9f, "3000000000.0000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(debug_float_text(value), text) << value;
}

// A selected heap object stays selected while the program is stepped; when the list no longer
// holds its row, nothing is selected and the member list keeps its lines.
TEST_F(Debugger, TheHeapSelectionSurvivesRefreshesUntilItsRowIsGone) {
    RunTo(AddPc, 2);  // OOCONSTI|7
    OOVMDebugDlg& d = dlg();
    const int row = d.heapList->count() - 1;
    d.heapList->select(row);
    EXPECT_EQ(d.memberList->item(2), "0");
    for (int n = 0; n < 5; ++n) Click(ids::kStep);  // up to count := 5
    EXPECT_EQ(d.heapList->selected(), row);
    EXPECT_EQ(d.memberList->item(2), "5");

    const std::vector<std::string> members = d.memberList->items();
    auto saved = I::heapObjectRecords;
    I::heapObjectRecords.resize(static_cast<std::size_t>(row));
    debug_dialog_refresh();
    I::heapObjectRecords = saved;
    EXPECT_EQ(d.heapList->selected(), -1);
    EXPECT_EQ(d.memberList->items(), members);
    // A selection handler without a selected row does nothing.
    d.OnSelchangeHeap();
    d.OnSelchangeStatics();
    EXPECT_EQ(d.memberList->items(), members);
}

}  // namespace
}  // namespace debugger_test
