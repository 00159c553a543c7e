/*
 * Checks the system name functions against the operating system's own answers, and that the
 * failure switch empties all three until it is turned off.
 */
#include "win_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qmxwin {
namespace {

TEST(SystemNames, ReadFromTheOperatingSystem) {
    char host[256] = {};
    // The last byte stays zero, so even a cut-off name is terminated.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(computer_name().value_or("?"), host);
    EXPECT_FALSE(user_name().value_or("").empty());
    EXPECT_EQ(os_release_name().value_or("").rfind("Linux", 0), 0u);
}

TEST(SystemNames, FailureSwitchGivesNoNames) {
    set_system_names_fail(true);
    EXPECT_FALSE(computer_name());
    EXPECT_FALSE(user_name());
    EXPECT_FALSE(os_release_name());
    set_system_names_fail(false);
    EXPECT_TRUE(computer_name());
}

}  // namespace
}  // namespace qmxwin
