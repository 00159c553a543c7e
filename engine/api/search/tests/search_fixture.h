/* A work folder and an install folder of their own (conf.ovm and symtab of the engine's install
 * data, a small omvex.ovs), the engine initialised as initDll does, a manual clock so that the
 * full reset's wait takes no time, and the options and hooks put back afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "engine_init.h"
#include "goal_checks.h"
#include "interp_reset.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "sarnol_options.h"
#include "state_store.h"
#include "win_clock.h"

// A static cond that a thread raises by a choice of 0 or 1, for ever: every state is one value
// of cond; the choice 0 gives back the state it came from.
inline const char kCounterProgram[] =
    "//\n"
    "CLASSBEGIN|Counter\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Counter::run||OOVOID\n"
    "OOLABEL|step\n"
    "OOGETSTATICI|cond\nOOCONSTI|2\nOONONDETI\nOOADDI\nOOPUTSTATICI|cond\n"
    "OOJMP|step\n"
    "OORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|Counter\nOOTHREADNEW|Counter|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

inline const char kOmvexProgram[] = "//\nFCTBEGIN|NORM|STATIC|OOVOID||omvexIdle||OOVOID\nOORET\nFCTEND\nEND\n";

class SearchEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/search_test_XXXXXX";
        root_ = mkdtemp(pattern);
        dir_ = root_ + "/work";
        const std::string install = root_ + "/install";
        std::filesystem::create_directories(dir_);
        std::filesystem::create_directories(install);
        for (const char* f : {"conf.ovm", "symtab"}) {
            std::filesystem::copy_file(std::string(QMX_INSTALL_DATA) + "/" + f, install + "/" + f);
        }
        Write(install + "/omvex.ovs", kOmvexProgram);
        sarnol_options_reset();
        engine_working_dir_set(dir_);
        engine_install_dir_set(install);
        initDll();
    }
    void TearDown() override {
        reset_program();
        sarnol_options_reset();
        std::filesystem::remove_all(root_);
    }

    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Writes the program into the work folder and makes it the program file.
    void UseProgram(const std::string& text) {
        Write(Path("p.ovs"), text);
        sarnol_options.ovsFile = Path("p.ovs");
    }

    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock scoped_{&clock_};
    std::string root_;
    std::string dir_;
};
