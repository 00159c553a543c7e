/* The engine's developer debugger: one modeless window (OOVMDebugDlg, template 1000) in which a
 * developer loads an OOVM program and sees its listing, starts it, steps it, runs it to
 * breakpoints, replays a recorded schedule into a trace, starts the breadth-first and property
 * search set-ups, writes the profiling statistics, patches a memory word and runs the heap
 * abstraction, while the views show the machine state.
 *
 * The one debugger object is made when the engine is loaded and installs the plug-in hooks:
 * OOVMPluginInit creates its window hidden (create_debug_dialog), OOVMPluginInvokeItem(101) shows
 * it, Close hides it. The window is a headless platform/ui dialog: tests act as the user and read
 * back what a user would see.
 *
 * Files: pc.txt (the path condition), path1.txt (replay schedule), trace.txt (replayed trace) and
 * table1.txt (Break) lie in the debugger's working folder: the engine's working folder, or the
 * debug folder while none is set. Beside the program file P: P.itf, PEnv.ovs, PInterface.ovs and
 * P.rss.
 *
 * Everything runs on the thread that called OOVMPluginInit and uses the engine's one program
 * model and interpreter without locks; nothing else may run the engine meanwhile.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui_controls.h"
#include "ui_window.h"

namespace debugger_ids {
// Template and bound controls.
inline constexpr int kTemplate = 1000;
inline constexpr int kPatchField = 1046;
inline constexpr int kDepthField = 1044;
inline constexpr int kGoalField = 1043;
inline constexpr int kList1041 = 1041;
inline constexpr int kList1039 = 1039;
inline constexpr int kFileField = 1035;
inline constexpr int kGenHeuField = 1034;
inline constexpr int kReplayList = 1028;
inline constexpr int kSymbolicList = 1027;
inline constexpr int kStaticValueList = 1010;
inline constexpr int kStaticsList = 1024;
inline constexpr int kBreakpointList = 1023;
inline constexpr int kBreakpointField = 1022;
inline constexpr int kThreadList = 1019;
inline constexpr int kProgramCode = 1000;
inline constexpr int kFrameList = 1008;
inline constexpr int kMemberList = 1025;
inline constexpr int kHeapList = 1009;
inline constexpr int kPathConditionList = 1017;
inline constexpr int kCallStackList = 1007;
inline constexpr int kStSp2Field = 1005;
inline constexpr int kStSp1Field = 1004;
inline constexpr int kStSpField = 1003;
inline constexpr int kSpField = 1001;
inline constexpr int kHpField = 1006;
inline constexpr int kFpField = 1002;
// Buttons.
inline constexpr int kClose = 1;
inline constexpr int kLoadProg = 1018;
inline constexpr int kLoadLtl = 1042;
inline constexpr int kStart = 1011;
inline constexpr int kStep = 1015;
inline constexpr int kStepOver = 1016;
inline constexpr int kRun = 1020;
inline constexpr int kContinue = 1026;
inline constexpr int kStop = 1013;
inline constexpr int kRestart = 1012;
inline constexpr int kAddBreakpoint = 1021;
inline constexpr int kLoadPath = 1029;
inline constexpr int kNext = 1030;
inline constexpr int kBreak = 1014;
inline constexpr int kSimSearch = 1033;
inline constexpr int kCovSearch = 1036;
inline constexpr int kLtlSearch = 1037;
inline constexpr int kLoadLtlP = 1038;
inline constexpr int kGenHeu = 1031;
inline constexpr int kHeuSearch = 1032;
inline constexpr int kPatch = 1047;
inline constexpr int kApLoad = 1045;
// Labels and group boxes carry no id of their own.
inline constexpr int kNoId = -1;
}  // namespace debugger_ids

// The program-code list: its click notification is handled by the control itself and does nothing.
class TCMyListCtrl : public qmxui::ListControl {
public:
    explicit TCMyListCtrl(int id) : ListControl(id) {}

protected:
    void on_click() override {}
};

class OOVMDebugDlg : public qmxui::Dialog {
public:
    // Characters read from the fields (the edits accept no more when typed).
    static constexpr std::size_t kFileChars = 299;
    static constexpr std::size_t kGoalChars = 299;
    static constexpr std::size_t kDepthChars = 9;
    static constexpr std::size_t kGenHeuChars = 49;
    static constexpr std::size_t kReplayLineChars = 19;
    // Steps after which Run and StepOver give up.
    static constexpr std::int64_t kStepBound = 10000000;
    // Visited-state slots of the window's breadth-first searches.
    static constexpr std::int32_t kSearchSlots = 11111111;

    OOVMDebugDlg();
    ~OOVMDebugDlg() override;

    // The bound controls, in the order of the template's table.
    qmxui::Edit* patch = nullptr;
    qmxui::Edit* depth = nullptr;
    qmxui::Edit* goal = nullptr;
    qmxui::ListBox* list1041 = nullptr;
    qmxui::ListBox* list1039 = nullptr;
    qmxui::Edit* file = nullptr;
    qmxui::Edit* genHeu = nullptr;
    qmxui::ListBox* replayList = nullptr;
    qmxui::ListBox* symbolicList = nullptr;
    qmxui::ListBox* staticValueList = nullptr;
    qmxui::ListBox* staticsList = nullptr;
    qmxui::ListBox* breakpointList = nullptr;
    qmxui::Edit* breakpointField = nullptr;
    qmxui::ListBox* threadList = nullptr;
    TCMyListCtrl* programCode = nullptr;
    qmxui::ListBox* frameList = nullptr;
    qmxui::ListBox* memberList = nullptr;
    qmxui::ListBox* heapList = nullptr;
    qmxui::ListBox* pathConditionList = nullptr;
    qmxui::ListBox* callStackList = nullptr;
    qmxui::Edit* stSp2 = nullptr;
    qmxui::Edit* stSp1 = nullptr;
    qmxui::Edit* stSp = nullptr;
    qmxui::Edit* spField = nullptr;
    qmxui::Edit* hpField = nullptr;
    qmxui::Edit* fpField = nullptr;
    // The folder of the program files (the File field's folder part, once it named one).
    std::string debugFolder;

    // Debugger state: the row showing "===>", the replay step (0 before a replay started, then 1
    // plus the lines replayed), the last rows selected in the heap and statics lists (-1: none).
    int pcMarkerRow = 0;
    int replayStep = 0;
    int heapRow = -1;
    int staticRow = -1;

    // Selection handlers of the heap-object and statics lists.
    void OnSelchangeHeap();
    void OnSelchangeStatics();

    // Buttons (the click of each control id goes to one of them).
    void OnLoadProg();
    void OnLoadLtl();
    void OnStart();
    void OnStep();
    void OnStepOver();
    void OnRun();
    void OnContinue();
    void OnStop();
    void OnRestart();
    void OnAddBreakpoint();
    void OnLoadPath();
    void OnNext();
    void OnBreak();
    void OnSimSearch();
    void OnCovSearch();
    void OnLtlSearch();
    void OnLoadLtlP();
    void OnGenHeu();
    void OnHeuSearch();
    void OnPatch();
    void OnApLoad();

    // The File field turned into the program path: the text before its last "/" becomes the
    // debug folder, the text after it is the file name; the path joins the two. namedFolder tells
    // whether the field named a folder.
    std::string ProgramPath(bool* namedFolder = nullptr);

protected:
    bool on_init_dialog() override;
    void on_command(int control_id) override;
    void on_notify(int control_id, qmxui::Notification code) override;

private:
    // Search set-up shared by Sim Search and Cov Search: false when it stopped after writing the
    // missing interface file. P is the program path.
    bool SearchSetup(std::string& P);
    void RunSearch(bool withGoal);
    // True, with the reason, when a step would change nothing or repeat a failed instruction: a
    // halt flag of DebugStep or the machine's error word is set, or the pc lies outside the
    // program (none is loaded). Run and StepOver stop there.
    bool Halted(std::string& reason) const;
    void SelectHitBreakpoint();
    bool AtBreakpoint() const;
};

// The debugger whose window create_debug_dialog made (null before). The window has no parent: no
// host main window exists on this platform.
extern OOVMDebugDlg* debug_dialog;

// Creates the debugger's window hidden, with the program-code list's columns and styles, and sets
// the debug folder to its first value (the engine's working folder when set, else "."). The
// interpreter is not initialised here: OOVMPluginInit has done that already.
void create_debug_dialog();
// Shows the window (item 101).
void show_debug_dialog();

// Every view brought up to date with the machine, and each view alone.
void debug_dialog_refresh();
void debug_dialog_mark_pc();
void debug_dialog_show_registers();
void debug_dialog_show_call_stack();
void debug_dialog_show_frame();
void debug_dialog_show_heap();
void debug_dialog_show_statics();
void debug_dialog_show_threads();
void debug_dialog_show_symbolic_values();
void debug_dialog_show_path_condition();

// Loads omvex.ovs, then the program named by the File field, and fills the program-code list.
// A File field that names a folder (or nothing: the debug folder) loads nothing.
void debug_dialog_load_program();

// True, after a line on standard error naming the button, when the program path names a folder:
// the buttons that read the program then do nothing.
bool debug_program_path_is_folder(const std::string& path, const char* button);

// Empties the program model, the error container and the interpreter (its full reset): the
// interpreter's call, heap-object and static records point into the model being freed.
void debug_reset_program();

// The folder of the debugger's own files (pc.txt, path1.txt, trace.txt, table1.txt).
std::string debug_dialog_working_folder();

// A float word as the statics view shows it: sign, integer part, "." and four decimals, both
// truncated ("2.5000", "-0.2500").
std::string debug_float_text(float value);

/* ---- Test seams ---- */
// Replaces the debugger with a new one whose window is not yet created (the old one is freed).
void debug_dialog_renew();
// Called with the path of every program text that a set-up reads, just before it is read.
using DebugReadHook = void (*)(const std::string& path);
void debug_read_hook_set(DebugReadHook hook);
// The last search that Sim Search or Cov Search started: depth limit, slots and goals, and how
// many were started.
struct DebugSearchCall {
    std::int32_t depthLimit = -1;
    std::int32_t slots = 0;
    std::size_t goals = 0;
    std::string firstGoal;
    int count = 0;
};
const DebugSearchCall& debug_last_search();
