// The world of the structural-goal and annotation tests: the host model of tests/data with the
// facade, the product's stand-in library reading that model, a project root holding one
// configuration whose source model is a handful of hand-made entities, and the run's four maps.
#pragma once

#include "CPPGoals.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "SourceInterface.h"
#include "host_model.h"
#include "qmx_temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A configuration whose source-model queries answer the fixture's entities.
class GoalsConfiguration : public QMXConfiguration {
public:
    GoalsConfiguration() : QMXConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0") {}
    void GetClasses(std::vector<CppClass*>& list, bool) override {
        list.insert(list.end(), classes.begin(), classes.end());
    }
    void GetRoutines(std::vector<CppRoutine*>& list, const std::string& classKey, int,
                     bool) override {
        auto found = routines.find(classKey);
        if (found != routines.end())
            list.insert(list.end(), found->second.begin(), found->second.end());
    }
    void GetModelEventReceptions(std::vector<CppEventReception*>& list) override {
        list.insert(list.end(), events.begin(), events.end());
    }
    RPConfigurationPtr GetRhapsodyConfiguration() override { return rhapsodyConfiguration; }
    CppRoutine* FindRoutine(const std::string& key) override {
        for (const auto& entry : routines)
            for (CppRoutine* routine : entry.second)
                if (routine->key == key) return routine;
        return nullptr;
    }

    std::vector<CppClass*> classes;
    std::map<std::string, std::vector<CppRoutine*>> routines;
    std::vector<CppEventReception*> events;
    RPConfigurationPtr rhapsodyConfiguration;
};

class GoalsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A class entity named "::" + path (path "Pkg::A"), linked to the model's class of that path
    // when it has one.
    CppClass* AddClass(const std::string& path, const std::string& file = "");
    // A routine of the class linked to the operation of that name (unlinked when the class's
    // element has none).
    CppRoutine* AddRoutine(CppClass* owner, const std::string& name);
    CppEventReception* AddEvent(const std::string& eventPath, const std::string& file = "");
    void Select(const std::string& key, const std::string& selection);
    // A fresh goal object over the maps, counter 1; CreateGoals with the flag.
    void Create(bool withoutModelElementGoals = false);

    // Frees the goals of the maps that are not in the project tree, empties the maps and the log.
    void ResetRun();
    // The texts of the log records added since the test began.
    std::vector<std::string> Logged();
    // The KEYs of the goals in a map, sorted.
    static std::vector<std::string> Keys(const CPPGoalMap& map);
    // Goal condition -> KEY for the first map.
    std::map<std::string, std::string> Numbered() const;
    // Product answers: a function (without "VNPAPI_") 0/1/-1.
    void Answer(const char* function, int answer);
    std::string ProductCalls();
    // Makes the product unavailable (no library path).
    void WithoutProduct();

    QMXTempFolder tempFolder{"qmx_goals"};
    std::string base = tempFolder.path();  // temporary folder of the test
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    GoalsConfiguration* configuration = nullptr;  // owned by the project tree
    std::vector<std::unique_ptr<CppEntity>> entities;

    CPPGoalMap goals;
    CPPGoalMap unnumbered;
    CPPCodeLineMap codeLines;
    CPPCodeLineMap lastConditions;
    int counter = 1;
    std::unique_ptr<CPPGoals> goalObject;
};

using Strings = std::vector<std::string>;

std::string ReadFile(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
