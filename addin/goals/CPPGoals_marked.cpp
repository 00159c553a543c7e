// The goals after the code annotation: those whose markers were inserted (the active ones) join
// the project tree, and a diagnostic dump of the first goal map.
#include "CPPGoals.h"
#include "CPPGoals_internal.h"

#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXTestCase.h"

using namespace qmxgoals;

namespace {

// Gives the goal to the project tree under the configuration, once.
void InsertIntoTree(QMXConfiguration* configuration, QMXTestCase* goal) {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    if (root != nullptr && !root->IsInTree(goal))
        root->InsertObject(configuration, goal);
}

}  // namespace

std::string CPPGoals::InsertMarkedGoals(QMXConfiguration* configuration) {
    std::string result;
    for (const auto& [condition, goal] : *goals_) {
        if (goal == nullptr || !goal->active)
            continue;
        result += WithoutLeadingColons(condition) + "\n";
        InsertIntoTree(configuration, goal);
    }
    for (const auto& entry : *unnumberedGoals_)
        if (entry.second != nullptr && entry.second->active)
            InsertIntoTree(configuration, entry.second);
    return result;
}

void CPPGoals::DumpGoalMap(const std::string& path) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, false, 3);
    if (!file)
        return;
    for (const auto& [condition, goal] : *goals_) {
        if (goal == nullptr)
            continue;
        file->WriteString(condition + "\n\t\t<<<--->>> " + goal->BROWSER_NAME +
                          "\n\t\t<<<--->>> " + goal->KEY + "\n");
    }
    file->Close();
}
