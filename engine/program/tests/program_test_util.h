// A fresh program model for each test, with its own working folder for the run-time error log.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "marker_codes.h"

class ProgramModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        init_marker_codes();
        char pattern[] = "/tmp/oovm_program_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
    }
    void TearDown() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        engine_working_dir_set("");
        std::filesystem::remove_all(dir_);
    }

    // Writes the bytes to a file of the working folder and returns its path.
    std::string write_file(const std::string& name, const std::string& bytes) const {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads a program text given as its bytes.
    void load(const std::string& bytes, const std::string& name = "p.ovs") {
        OOVMSourceInfo::SOURCEFILEREADER(write_file(name, bytes));
    }

    static std::vector<std::string> errors() { return errorcontainer_list(); }

    std::string runtime_log() const {
        std::ifstream in(dir_ + "/runtimeerrs.QMX", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dir_;
};
