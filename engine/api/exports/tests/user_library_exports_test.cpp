/*
 * Calls loadDll directly, first with names that cannot be loaded, checking the messages on
 * standard error, then with a real library whose function is looked up by signature and called.
 */
#include <gtest/gtest.h>

#include <string>

#include "user_libraries.h"
#include "user_library_exports.h"

namespace {

TEST(LoadDll, LoadsByFileNameAndReportsWhatItCannotLoad) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadDll("/nonexistent/libnothing.so"), 1);
    EXPECT_EQ(loadDll(nullptr), 1);
    EXPECT_EQ(loadDll(""), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("/nonexistent/libnothing.so: "), std::string::npos) << log;
    EXPECT_NE(log.find("No such file"), std::string::npos) << log;
    EXPECT_NE(log.find("without a file name"), std::string::npos) << log;

    std::int32_t code = 0;
    // The lookup has to fail before the load, so that the later success can be credited to
    // loadDll.
    EXPECT_EQ(parse_external_signature("OOINT||triple||OOINT", code), nullptr);
    EXPECT_EQ(loadDll(USER_LIB), 1);
    const ExternalFunction f = parse_external_signature("OOINT||triple||OOINT", code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(code, 33);
    EXPECT_EQ(reinterpret_cast<int (*)(int)>(f)(7), 21);
}

}  // namespace
