// Helpers of the heap-abstraction tests: a folder of this test process for the run's files, and
// the phases run over a system text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "heapabs_explore.h"
#include "heapabs_generate.h"
#include "heapabs_model.h"
#include "heapabs_prepare.h"

namespace heapabs_test {

// A folder of this process (CTest runs the cases of one program side by side).
inline std::string Folder() {
    const std::string dir = ::testing::TempDir() + "heapabs_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the text into emptied tables and prepares it; the files go to this process's folder.
inline HeapAbsModel& Prepare(const std::string& text) {
    heapabs_reset();
    heapabs_model().output_dir = Folder();
    heapabs_read_system(Write("system.txt", text));
    heapabs_prepare();
    return heapabs_model();
}

// Prepare, then generate.
inline HeapAbsModel& Generate(const std::string& text) {
    Prepare(text);
    heapabs_generate();
    return heapabs_model();
}

}  // namespace heapabs_test
