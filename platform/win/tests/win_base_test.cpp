#include "win_clock.h"
#include "win_naming.h"
#include "win_path.h"

#include <gtest/gtest.h>

namespace qmxwin {
namespace {

TEST(PathJoin, JoinsWithOneSeparator) {
    EXPECT_EQ(path_join("/tmp/work", "anaerrors.txt"), "/tmp/work/anaerrors.txt");
    EXPECT_EQ(path_join("/tmp/work/", "exit.txt"), "/tmp/work/exit.txt");
    EXPECT_EQ(path_join("", "exit.txt"), "exit.txt");
    EXPECT_EQ(path_join("a", "b", "c", "d.txt"), "a/b/c/d.txt");
    EXPECT_EQ(path_file_name("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(path_folder("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(path_folder("c.txt"), "");
}

TEST(Naming, ProgramsModulesAndScripts) {
    struct Case { const char* in; const char* program; const char* module; const char* script; };
    const Case cases[] = {
        {"Trelwick.exe", "Trelwick", "libTrelwick.exe.so", "Trelwick.exe.sh"},
        {"Sarnol.dll", "Sarnol.dll", "libSarnol.so", "Sarnol.dll.sh"},
        {"run.bat", "run.bat", "librun.bat.so", "run.sh"},
        {"RUN.CMD", "RUN.CMD", "libRUN.CMD.so", "RUN.sh"},
        {"/opt/x/Sarnol.DLL", "/opt/x/Sarnol.DLL", "/opt/x/libSarnol.so", "/opt/x/Sarnol.DLL.sh"},
        {"librhapqmx.so", "librhapqmx.so", "librhapqmx.so", "librhapqmx.so.sh"},
        {"go.sh", "go.sh", "libgo.sh.so", "go.sh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(program_name(c.in), c.program) << c.in;
        EXPECT_EQ(module_name(c.in), c.module) << c.in;
        EXPECT_EQ(script_name(c.in), c.script) << c.in;
    }
}

TEST(Clock, ManualClockMakesWaitsInstant) {
    ManualClock manual;
    {
        ScopedClock guard(&manual);
        const auto t0 = clock_now_ms();
        clock_sleep_ms(500);
        clock_sleep_ms(500);
        EXPECT_EQ(clock_now_ms() - t0, 1000);
        EXPECT_EQ(manual.slept_ms(), 1000);
    }
    // The system clock is back and moves forward.
    const auto a = clock_now_ms();
    EXPECT_GE(clock_now_ms(), a);
}

}  // namespace
}  // namespace qmxwin
