// The debugger's loading, stepping, breakpoint and trace-replay buttons.
#include <cstdio>
#include <string>

#include "OOVMSourceInfo.h"
#include "debug_dialog.h"
#include "engine_errors.h"
#include "exec_ops.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "oovm_records.h"
#include "read_line.h"
#include "record_tokens.h"
#include "store_ops.h"
#include "trace_writer.h"
#include "win_path.h"
#include "win_process.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// The line on standard error that says why a button stopped: a Run or StepOver loop that ended
// early, a Start or Next without a program.
void report_loop_end(const char* button, const std::string& reason) {
    std::fprintf(stderr, "debugger: %s stopped: %s\n", button, reason.c_str());
}

// The program model holds a laid-out program. After a reset (a search set-up, a failed load) the
// interpreter still points at the old flat program, which must not be executed.
bool program_loaded() { return OOVMInterpreter::memory != nullptr && OOVMSourceInfo::ProgramLength > 0; }

// One debugger step, when there is a program to step.
void debug_step() {
    if (program_loaded()) ExecOps::DebugStep();
}

bool is_created_thread(std::int32_t t) {
    for (const std::int32_t c : I::CreatedThreads()) {
        if (c == t) return true;
    }
    return false;
}

}  // namespace

void debug_dialog_load_program() {
    OOVMDebugDlg& d = *debug_dialog;
    const std::string path = d.ProgramPath();
    if (debug_program_path_is_folder(path, "Load Prog")) return;
    engine_working_dir_set(d.debugFolder);
    engine_program_file_set(path);
    debug_reset_program();
    // The library first, as the preparation reads them: a program defines members of its classes.
    S::SOURCEFILEREADER(omvex_ovs_path());
    S::SOURCEFILEREADER(path);
    S::Link();
    errorcontainer_dump(anaerrors_path());
    S::SetupOOVM();

    // Row n shows the instruction at pc n: the functions are laid out in the map's order.
    TCMyListCtrl& code = *d.programCode;
    code.insert_row(0, "0");
    code.set_cell(0, 1, "GOTO OOVMSETUP");
    int row = 1;
    for (const auto& [signature, fn] : S::Functions()) {
        for (const auto& instruction : fn->body) {
            code.insert_row(row, std::to_string(row));
            code.set_cell(row, 1, S::InstructionToListing(*instruction));
            ++row;
        }
    }
    d.pcMarkerRow = 0;
    code.set_cell(0, 0, "===>");
    d.breakpointList->clear();
}

void OOVMDebugDlg::OnLoadProg() { debug_dialog_load_program(); }
void OOVMDebugDlg::OnLoadLtl() { debug_dialog_load_program(); }

void OOVMDebugDlg::OnStart() {
    if (!program_loaded()) {
        report_loop_end("Start", "no program is loaded");
        return;
    }
    StoreOps::DebugStart();
    debug_dialog_refresh();
}

bool OOVMDebugDlg::AtBreakpoint() const { return breakpointList->find_exact(std::to_string(I::pc)) != -1; }

void OOVMDebugDlg::SelectHitBreakpoint() {
    const int hit = breakpointList->find_exact(std::to_string(I::pc));
    if (hit != -1) breakpointList->set_selection(hit);
}

bool OOVMDebugDlg::Halted(std::string& reason) const {
    if (!program_loaded() || I::pc < 0 || I::pc >= S::ProgramLength) {
        // No instruction to execute (no program loaded): a step does nothing.
        reason = "the pc " + std::to_string(I::pc) + " lies outside the program";
    } else if (I::debugFinished != 0) {
        reason = "the program has ended";
    } else if (I::debugDeadlock != 0) {
        reason = "no thread can run (deadlock)";
    } else if (I::memory[OOVMERRORPOS] != 0) {
        reason = "run-time error " + std::to_string(I::memory[OOVMERRORPOS]);
    } else {
        return false;
    }
    return true;
}

void OOVMDebugDlg::OnStep() {
    debug_step();
    debug_dialog_refresh();
    SelectHitBreakpoint();
}

void OOVMDebugDlg::OnStepOver() {
    const std::int64_t target = static_cast<std::int64_t>(I::pc) + 1;
    std::string reason;
    for (std::int64_t steps = 0;; ++steps) {
        // A halted machine is not stepped: the step would change nothing and the loop not end.
        if (Halted(reason)) break;
        if (steps == kStepBound) {
            reason = "no stop after " + std::to_string(kStepBound) + " steps";
            break;
        }
        OnStep();
        if (I::pc == target) return;
    }
    debug_dialog_refresh();
    SelectHitBreakpoint();
    report_loop_end("StepOver", reason);
}

void OOVMDebugDlg::OnRun() {
    std::string reason;
    for (std::int64_t steps = 0; !AtBreakpoint(); ++steps) {
        if (Halted(reason)) break;
        if (steps == kStepBound) {
            reason = "no breakpoint after " + std::to_string(kStepBound) + " steps";
            break;
        }
        ExecOps::DebugStep();
    }
    debug_dialog_refresh();
    SelectHitBreakpoint();
    if (!reason.empty()) report_loop_end("Run", reason);
}

void OOVMDebugDlg::OnContinue() {
    debug_step();
    OnRun();
}

void OOVMDebugDlg::OnStop() {
    for (qmxui::ListBox* list : {symbolicList, staticsList, staticValueList, breakpointList, threadList, frameList,
                                 memberList, heapList, pathConditionList, callStackList}) {
        list->clear();
    }
    programCode->delete_all_rows();
}

void OOVMDebugDlg::OnRestart() {}

void OOVMDebugDlg::OnAddBreakpoint() {
    const std::string text = breakpointField->text();
    breakpointField->set_text("");
    if (breakpointList->find_exact(text) == -1) breakpointList->add(text);
}

void OOVMDebugDlg::OnLoadPath() {
    const std::string path = qmxwin::path_join(debug_dialog_working_folder(), "path1.txt");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return;
    replayStep = 0;
    // The reader gives "END" at the end of the file too, so a file without it ends there.
    for (std::string line = read_line(f); line != "END"; line = read_line(f)) replayList->add(line);
    std::fclose(f);
}

void OOVMDebugDlg::OnNext() {
    // A trace run or a replay step on a machine without program would run on stale tables.
    if (!program_loaded()) {
        report_loop_end("Next", "no program is loaded");
        return;
    }
    if (replayStep == 0) {
        StoreOps::StartTraceRun();
        replayStep = 1;
        debug_dialog_refresh();
        replayList->set_selection(0);
        return;
    }
    const int lines = replayList->count();
    if (replayStep > lines) return;
    std::string line = replayList->item(replayStep - 1).substr(0, kReplayLineChars);
    const std::string text = line;
    const std::int32_t thread = oovm_atoi(cut_token(line, "|"));
    const std::int32_t value = oovm_atoi(line);
    if (is_created_thread(thread)) {
        StoreOps::StepThread(thread, value);
    } else {
        // A thread number outside the thread table would make the step read and write outside it.
        std::fprintf(stderr, "debugger: replay line %d \"%s\" names no thread of the program; nothing executed\n",
                     replayStep, text.c_str());
    }
    ++replayStep;
    debug_dialog_refresh();
    if (replayStep <= lines) {
        replayList->set_selection(replayStep - 1);
        return;
    }
    const std::string trace = qmxwin::path_join(debug_dialog_working_folder(), "trace.txt");
    WriteTrace(trace);
    qmxwin::open_document(trace);
}
