// The engine as the driver loads it: exports are found by their plain names.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace {

TEST(SarnolExports, ExportsHaveTheirPlainNames) {
    void* engine = dlopen(SARNOL_LIB, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    using LoadDll = std::int32_t (*)(const char*);
    const auto loadDll = reinterpret_cast<LoadDll>(dlsym(engine, "loadDll"));
    ASSERT_NE(loadDll, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadDll("/nonexistent/libnothing.so"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/libnothing.so"), std::string::npos);
    // The interpreter's set-up; without an install folder every later load fails, but the export
    // still answers 1.
    using InitDll = std::int32_t (*)();
    const auto initDll = reinterpret_cast<InitDll>(dlsym(engine, "initDll"));
    ASSERT_NE(initDll, nullptr);
    EXPECT_EQ(initDll(), 1);
    // The switches of the state store and the goal checks, and their counters.
    for (const char* name : {"setCheckPCondType", "setDumpErrors", "setMultiCoverage", "setFastGoalCheck",
                             "getNumReachedStates", "getNumSolvedTestGoals"}) {
        EXPECT_NE(dlsym(engine, name), nullptr) << name;
    }
    using SetMode = std::int32_t (*)(std::int32_t);
    const auto setCheckPCondType = reinterpret_cast<SetMode>(dlsym(engine, "setCheckPCondType"));
    ASSERT_NE(setCheckPCondType, nullptr);
    EXPECT_EQ(setCheckPCondType(2), 1);
    EXPECT_EQ(setCheckPCondType(5), 1);  // stored; the store reads it as "nodups"
    using Count = std::int32_t (*)();
    const auto getNumReachedStates = reinterpret_cast<Count>(dlsym(engine, "getNumReachedStates"));
    ASSERT_NE(getNumReachedStates, nullptr);
    EXPECT_EQ(getNumReachedStates(), 0);
    // Internal functions stay inside the library.
    EXPECT_EQ(dlsym(engine, "parse_external_signature"), nullptr);
    EXPECT_EQ(dlsym(engine, "_Z24parse_external_signatureRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERi"), nullptr);
}

}  // namespace
