// Loading modules, finding loaded ones and binding their functions by name.
#include "win_module.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

bool stillLoaded(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// Finding a loaded module takes no reference of its own: once its loader lets it go, it is gone,
// however often it was looked up.
TEST(WinModule, FindingALoadedModuleKeepsNoReference) {
    EXPECT_EQ(qmxwin::find_loaded_module(TEST_MODULE), nullptr);
    std::string error;
    void* loaded = qmxwin::load_module(TEST_MODULE, error);
    ASSERT_NE(loaded, nullptr) << error;
    for (int i = 0; i < 5; ++i) {
        void* found = qmxwin::find_loaded_module(TEST_MODULE);
        ASSERT_EQ(found, loaded);
        auto answer = reinterpret_cast<int (*)()>(qmxwin::module_function(found, "win_test_module_answer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
    }
    dlclose(loaded);
    EXPECT_FALSE(stillLoaded(TEST_MODULE));
    EXPECT_EQ(qmxwin::find_loaded_module(TEST_MODULE), nullptr);
    EXPECT_EQ(qmxwin::find_loaded_module(""), nullptr);
}

}  // namespace
