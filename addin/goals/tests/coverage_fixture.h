// The coverage tests' world: the structural goals' fixture (host model, facade, project root, a
// configuration with hand-made entities) with the run's working folder Shop_QMX.tmp below it.
#pragma once

#include "CPPCoverage.h"
#include "goals_fixture.h"

#include <filesystem>
#include <fstream>

class CoverageTest : public GoalsTest {
protected:
    void SetUp() override {
        GoalsTest::SetUp();
        work = base + "/Shop_QMX.tmp";
        std::filesystem::create_directories(work + "/src");
        coverage = std::make_unique<CPPCoverage>(configuration, work);
    }
    void TearDown() override {
        coverage.reset();
        GoalsTest::TearDown();
    }
    // Writes the text with every "@" replaced by the working folder.
    void WriteWith(const std::string& path, std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, work);
        WriteText(path, text);
    }

    std::string work;
    std::unique_ptr<CPPCoverage> coverage;
};
