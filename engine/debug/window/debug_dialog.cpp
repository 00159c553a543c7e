// The debugger window: its controls, creation, showing, command dispatch and the program path.
#include "debug_dialog.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine_errors.h"
#include "engine_init.h"
#include "machine_setup.h"
#include "store_ops.h"
#include "win_path.h"

namespace ids = debugger_ids;
using qmxui::Button;
using qmxui::Edit;
using qmxui::GroupBox;
using qmxui::ListBox;
using qmxui::Static;

// Null until create_debug_dialog runs and again after debug_dialog_renew. It does not own the
// window: the_debugger does, so nobody may delete through this pointer.
OOVMDebugDlg* debug_dialog = nullptr;

namespace {

// The one debugger, made when the engine is loaded and freed when it is unloaded.
std::unique_ptr<OOVMDebugDlg>& the_debugger() {
    // A function-local static is built on the first call, so the object exists even when that call
    // comes during the static initialization of another source file.
    static std::unique_ptr<OOVMDebugDlg> debugger = std::make_unique<OOVMDebugDlg>();
    return debugger;
}

// The plug-in hooks point at the debugger from the engine's load on.
[[maybe_unused]] const bool hooks_installed = [] {
    // Builds the debugger object before the hooks are set. The window itself is not made here;
    // that waits for create_debug_dialog.
    the_debugger();
    debug_window_hooks_set({&create_debug_dialog, &show_debug_dialog});
    return true;
}();

}  // namespace

OOVMDebugDlg::OOVMDebugDlg() : Dialog(ids::kTemplate) {}

OOVMDebugDlg::~OOVMDebugDlg() {
    // Clears the global only when it points at this object, so destroying one debugger cannot cut
    // off another that has taken its place.
    if (debug_dialog == this) debug_dialog = nullptr;
}

// Builds the controls and stores pointers to those the handlers use later. add_child takes
// ownership and returns a plain pointer, so the members are valid only while the dialog keeps its
// children. Each label is added just before the field it names.
bool OOVMDebugDlg::on_init_dialog() {
    set_text("Dialog");
    // 584 by 408 dialog units.
    move(qmxui::Rect{0, 0, 584, 408});
    // A field created without a second argument passes 0 as its limit; depth, goal, file and
    // genHeu pass their own constants.
    auto edit = [this](int id, std::size_t limit = 0) {
        Edit* e = add_child(std::make_unique<Edit>(id, false));
        e->set_limit_text(limit);
        return e;
    };
    auto list = [this](int id) { return add_child(std::make_unique<ListBox>(id)); };
    // Labels and group boxes share kNoId and no pointer to them is kept, so code cannot find one
    // of them by its id.
    auto label = [this](const char* text) { add_child(std::make_unique<Static>(ids::kNoId, text)); };
    auto group = [this](const char* text) { add_child(std::make_unique<GroupBox>(ids::kNoId, text)); };
    // No pointer is kept for a button either: its id is the only link to its handler, so a new
    // button also needs a case in on_command.
    auto button = [this](int id, const char* text) { add_child(std::make_unique<Button>(id, text)); };

    for (const char* g : {"Program Code", "Register", "Actions", "Callstack", "Heap", "Threads", "Environment",
                          "Breakpoints", "Statics", "Static values", "Symbolic values"}) {
        group(g);
    }
    patch = edit(ids::kPatchField);
    label("Depth");
    depth = edit(ids::kDepthField, kDepthChars);
    label("Goal");
    goal = edit(ids::kGoalField, kGoalChars);
    list1041 = list(ids::kList1041);
    list1039 = list(ids::kList1039);
    label("File");
    file = edit(ids::kFileField, kFileChars);
    genHeu = edit(ids::kGenHeuField, kGenHeuChars);
    replayList = list(ids::kReplayList);
    symbolicList = list(ids::kSymbolicList);
    staticValueList = list(ids::kStaticValueList);
    staticsList = list(ids::kStaticsList);
    breakpointList = list(ids::kBreakpointList);
    breakpointField = edit(ids::kBreakpointField);
    threadList = list(ids::kThreadList);
    // The list starts without columns here; create_debug_dialog adds them after the window has
    // been made.
    programCode = add_child(std::make_unique<TCMyListCtrl>(ids::kProgramCode));
    frameList = list(ids::kFrameList);
    memberList = list(ids::kMemberList);
    heapList = list(ids::kHeapList);
    pathConditionList = list(ids::kPathConditionList);
    callStackList = list(ids::kCallStackList);
    label("ST[SP-2]");
    stSp2 = edit(ids::kStSp2Field);
    label("ST[SP-1]");
    stSp1 = edit(ids::kStSp1Field);
    label("ST[SP]");
    stSp = edit(ids::kStSpField);
    label("SP");
    spField = edit(ids::kSpField);
    label("HP");
    hpField = edit(ids::kHpField);
    label("FP");
    fpField = edit(ids::kFpField);

    button(ids::kClose, "Close");
    button(ids::kLoadProg, "Load Prog");
    button(ids::kLoadLtl, "Load LTL");
    button(ids::kStart, "Start");
    button(ids::kStep, "Step");
    button(ids::kStepOver, "StepOver");
    button(ids::kRun, "Run");
    button(ids::kContinue, "Continue");
    button(ids::kStop, "Stop");
    button(ids::kRestart, "Restart");
    button(ids::kAddBreakpoint, "Add Breakpoint");
    button(ids::kLoadPath, "Load Path");
    button(ids::kNext, "Next");
    button(ids::kBreak, "Break");
    button(ids::kSimSearch, "Sim Search");
    button(ids::kCovSearch, "Cov Search");
    button(ids::kLtlSearch, "LTL Search");
    button(ids::kLoadLtlP, "Load LTL-p");
    button(ids::kGenHeu, "Gen Heu");
    button(ids::kHeuSearch, "Heu Search");
    button(ids::kPatch, "Patch");
    button(ids::kApLoad, "AP Load");
    return true;
}

void OOVMDebugDlg::on_command(int id) {
    // Each id here belongs to a button made in on_init_dialog. Close is the one button without a
    // case, so it reaches the base class through the default branch.
    switch (id) {
        case ids::kLoadProg: OnLoadProg(); break;
        case ids::kLoadLtl: OnLoadLtl(); break;
        case ids::kStart: OnStart(); break;
        case ids::kStep: OnStep(); break;
        case ids::kStepOver: OnStepOver(); break;
        case ids::kRun: OnRun(); break;
        case ids::kContinue: OnContinue(); break;
        case ids::kStop: OnStop(); break;
        case ids::kRestart: OnRestart(); break;
        case ids::kAddBreakpoint: OnAddBreakpoint(); break;
        case ids::kLoadPath: OnLoadPath(); break;
        case ids::kNext: OnNext(); break;
        case ids::kBreak: OnBreak(); break;
        case ids::kSimSearch: OnSimSearch(); break;
        case ids::kCovSearch: OnCovSearch(); break;
        case ids::kLtlSearch: OnLtlSearch(); break;
        case ids::kLoadLtlP: OnLoadLtlP(); break;
        case ids::kGenHeu: OnGenHeu(); break;
        case ids::kHeuSearch: OnHeuSearch(); break;
        case ids::kPatch: OnPatch(); break;
        case ids::kApLoad: OnApLoad(); break;
        default: Dialog::on_command(id); break;  // Close hides the window
    }
}

void OOVMDebugDlg::on_notify(int id, qmxui::Notification code) {
    // Other notifications are dropped, and only the heap and statics lists react to a new
    // selection; the remaining lists just display.
    if (code != qmxui::Notification::SelChange) return;
    if (id == ids::kHeapList) OnSelchangeHeap();
    if (id == ids::kStaticsList) OnSelchangeStatics();
}

// Splits the file field at its last slash and remembers the folder for later calls. "/a/b/prog"
// sets debugFolder to "/a/b" and gives the name "prog"; a following plain "prog2" is then looked
// up in "/a/b". A relative folder such as "sub/prog" replaces debugFolder with "sub" and is not
// appended to the old one. namedFolder may be null; otherwise it tells whether the text contained
// a slash.
std::string OOVMDebugDlg::ProgramPath(bool* namedFolder) {
    // substr with position 0 is valid for an empty field too; the result is then the folder joined
    // with an empty name.
    std::string text = file->text().substr(0, kFileChars);
    const std::size_t slash = text.rfind('/');
    if (namedFolder != nullptr) *namedFolder = slash != std::string::npos;
    std::string name = text;
    if (slash != std::string::npos) {
        // "/prog" names the root folder, not the current one.
        debugFolder = slash == 0 ? std::string("/") : text.substr(0, slash);
        name = text.substr(slash + 1);
    }
    return qmxwin::path_join(debugFolder, name);
}

// Returns true when the caller must give up loading. An empty file field leads here, because
// ProgramPath then yields little more than the folder. The button name is used only in the
// message.
bool debug_program_path_is_folder(const std::string& path, const char* button) {
    // With an error code the check does not throw; a path that is missing or cannot be examined
    // counts as no folder and is left for the loading code to deal with.
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return false;
    std::fprintf(stderr, "debugger: %s: %s is a folder, not a program file; nothing loaded\n", button, path.c_str());
    return true;
}

void create_debug_dialog() {
    OOVMDebugDlg& dlg = *the_debugger();
    // Set before create, so the global is valid during the building of the window and also when
    // create returns false.
    debug_dialog = &dlg;
    // A second creation finds the window made: it stays as it is.
    if (!dlg.create(nullptr)) return;
    // The window is made hidden from the user; show_debug_dialog brings it up later.
    dlg.hide();
    // programCode is set in on_init_dialog, so the columns can be added only after create. The
    // early return above also keeps a second call from adding them twice.
    dlg.programCode->insert_column(0, "PC", 50);
    dlg.programCode->insert_column(1, "Iteration", 500);
    constexpr std::uint32_t styles = qmxui::ListControl::kFullRowSelect | qmxui::ListControl::kTrackSelect;
    dlg.programCode->set_extended_style(styles, styles);
    // The starting folder is the engine's working directory, or "." when that is empty. As this
    // line runs only for a new window, a folder remembered by ProgramPath survives a repeated
    // creation call.
    dlg.debugFolder = engine_working_dir().empty() ? std::string(".") : engine_working_dir();
}

void show_debug_dialog() {
    // Before the first creation, or after a renewal, there is no window to show and the call does
    // nothing.
    if (debug_dialog != nullptr) debug_dialog->show();
}

std::string debug_dialog_working_folder() {
    // The engine's directory goes first, so a folder typed into the file field counts only while
    // that directory is empty. Without a dialog the answer is ".".
    if (!engine_working_dir().empty()) return engine_working_dir();
    return debug_dialog != nullptr ? debug_dialog->debugFolder : std::string(".");
}

void debug_reset_program() {
    // The program and the StoreOps state are cleared together; a caller that used only one of the
    // two would leave the other from the previous program.
    reset_program();
    StoreOps::ResetAll();
}

void debug_dialog_renew() {
    // The global is cleared first so that it never points at the old object while that is
    // destroyed. The assignment builds the new debugger before it frees the old one, and pointers
    // to the old controls become invalid. The new one has no window until create_debug_dialog is
    // called again.
    debug_dialog = nullptr;
    the_debugger() = std::make_unique<OOVMDebugDlg>();
}
