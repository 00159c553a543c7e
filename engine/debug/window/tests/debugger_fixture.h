// The debugger window under test: the engine set up once per process from the staged install
// folder, a fresh window per test in a temporary working folder, shown; open_document recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "debug_dialog.h"
#include "engine_errors.h"
#include "engine_init.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "store_ops.h"
#include "ui_message_box.h"
#include "win_clock.h"
#include "win_process.h"

namespace debugger_test {

namespace ids = debugger_ids;
using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// The test program, read with omvex.ovs: main fills two float statics, makes a Counter (a heap
// object), reads a symbolic input into a static and calls the member function Counter::add, which
// has two locals.
inline const char kCounterProgram[] =
    "//\n"
    "CLASSBEGIN|Counter\n"
    "VAR|NORM|MEMBER|count|OOINT\n"
    "VAR|NORM|MEMBER|scale|OOFLOAT\n"
    "FCT|NORM|MEMBER|OOINT||add||OOINT\n"
    "CLASSEND\n"
    "VAR|NORM|STATIC|rate|OOFLOAT\n"
    "VAR|NORM|STATIC|drop|OOFLOAT\n"
    "VAR|NORM|STATIC|counter|OOREF|Counter\n"
    "VAR|NORM|STATIC|input|OOINT\n"
    "FCTBEGIN|NORM|MEMBER|OOINT||Counter::add||OOINT\n"
    "OOLOCAL|OOINT\n"
    "OOLOCAL|OOINT\n"
    "OOLOADI|LOC_1\n"
    "OOSTOREI|LOC_2\n"
    "OOCONSTI|7\n"
    "OOSTOREI|LOC_3\n"
    "OOLOADI|LOC_1\n"
    "OOLOADI|LOC_0\n"
    "OOPUTI|Counter|count\n"
    "OOLOADI|LOC_2\n"
    "OORETI\n"
    "FCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\n"
    "OOCONSTF|2.5\n"
    "OOPUTSTATICF|rate\n"
    "OOCONSTF|-0.25\n"
    "OOPUTSTATICF|drop\n"
    "OONEW|Counter\n"
    "OOPUTSTATICI|counter\n"
    "OOCONSTI|0\n"
    "OOCONSTI|9\n"
    "OOSYMBOLICIUPDOWNLIMIT\n"
    "OOPUTSTATICI|input\n"
    "OOGETSTATICI|counter\n"
    "OOCONSTI|5\n"
    "OOCALLNONVIRTUAL|Counter|OOINT||add||OOINT\n"
    "OOPOPI\n"
    "OORET\n"
    "FCTEND\n"
    "END\n";

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Debugger : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qmx_debugger_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_STAGED_INSTALL);
        // The engine once per process: a second set-up would replace the symbol table that the
        // conditions of an earlier program name.
        static const bool ready = [] {
            OOVMPluginInit();
            return debug_dialog != nullptr;
        }();
        ASSERT_TRUE(ready);
        debug_dialog_renew();
        create_debug_dialog();
        ASSERT_NE(debug_dialog, nullptr);
        // The user opens the window (the plug-in's item 101) before acting on its controls: a
        // hidden window takes no user action.
        show_debug_dialog();
    }
    void TearDown() override {
        debug_read_hook_set(nullptr);
        StoreOps::ResetAll();
        reset_program();
        engine_working_dir_set("");
        std::filesystem::remove_all(dir_);
    }

    OOVMDebugDlg& dlg() { return *debug_dialog; }
    void Type(int id, const std::string& text) { static_cast<qmxui::Edit*>(dlg().child(id))->type(text); }
    void Click(int id) { dlg().click(id); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Loads the text as dir/name through the File field and Load Prog.
    void LoadProgram(const std::string& text, const std::string& name = "prog.ovs") {
        WriteFile(Path(name), text);
        Type(ids::kFileField, Path(name));
        Click(ids::kLoadProg);
    }
    // Adds a breakpoint at the pc through the field.
    void AddBreakpoint(int pc) {
        Type(ids::kBreakpointField, std::to_string(pc));
        Click(ids::kAddBreakpoint);
    }
    // The pc of instruction index of the function's body (after a load).
    static int Pc(const std::string& signature, int index) { return S::GetFunctionStartPc(signature) + index; }
    static int MainPc(int index) { return Pc("OOVOID||main||OOVOID", index); }
    static int AddPc(int index) { return Pc("OOINT||Counter::add||OOINT", index); }
    // Main's call of Counter::add.
    static constexpr int kMainCall = 12;

    // Loads the counter program, starts it and runs to the pc.
    void RunTo(int (*pcOf)(int), int index) {
        LoadProgram(kCounterProgram);
        const int pc = pcOf(index);
        Click(ids::kStart);
        AddBreakpoint(pc);
        Click(ids::kRun);
        ASSERT_EQ(I::pc, pc);
    }

    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock useClock_{&clock_};
    qmxwin::ProcessRecorder recorder_;
    qmxwin::ScopedProcessRecorder useRecorder_{&recorder_};
    std::string dir_;
};

}  // namespace debugger_test
