// The engine's option record and run state.
#include "sarnol_options.h"

#include "record_tokens.h"

SarnolOptions sarnol_options;
SarnolRunState sarnol_run_state;
OptionText sarnol_heuristic_goal;

// The run state holds atomics, so it can't be assigned as a whole like the record: a field added
// to SarnolRunState needs its own store here. The heuristic goal lies outside both and is cleared
// apart.
void sarnol_options_reset() {
    sarnol_options = SarnolOptions{};
    sarnol_run_state.stopFlag.store(0, std::memory_order_relaxed);
    sarnol_run_state.testGoalCount.store(0, std::memory_order_relaxed);
    sarnol_run_state.maxReachedDepth.store(0, std::memory_order_relaxed);
    sarnol_heuristic_goal.clear();
}

void sarnol_list_append(OptionText& list, const char* item) {
    if (item == nullptr) return;
    // Asks isSet(), not empty(): a first item "" still counts as an item, so "" and then "a" give
    // ",a".
    if (!list.isSet()) {
        list = item;
        return;
    }
    std::string joined = list.str();
    joined += ',';
    joined += item;
    list = std::move(joined);
}

std::vector<std::string> sarnol_list_items(const OptionText& list) {
    std::vector<std::string> items;
    std::string rest = list.str();
    while (!rest.empty()) {
        std::string item = cut_token(rest, ",");
        if (!item.empty()) items.push_back(std::move(item));
    }
    return items;
}

std::string sarnol_result_dir(std::string_view resultFile) {
    std::size_t cut = resultFile.rfind('\\');
    // "/" counts only in a name without any "\": "a/b\c" gives "a/b", but "a\b/c" gives "a".
    if (cut == std::string_view::npos) cut = resultFile.rfind('/');
    if (cut == std::string_view::npos) return ".";
    return std::string(resultFile.substr(0, cut));
}

void sarnol_result_file_set(const char* name) {
    sarnol_options.resultFile = name;
    if (name == nullptr) {
        sarnol_options.resultDir.clear();
        return;
    }
    sarnol_options.resultDir = sarnol_result_dir(name);
}

void sarnol_goals_result_file_set(const char* name) {
    sarnol_options.goalsResultFile = name;
    if (name == nullptr) {
        // Without this the companions of an earlier name would stay set; the return also keeps a
        // null from reaching std::string(name) below.
        sarnol_options.goalsErrorFile.clear();
        sarnol_options.goalsCoverageFile.clear();
        return;
    }
    sarnol_options.goalsErrorFile = std::string(name) + ".err";
    sarnol_options.goalsCoverageFile = std::string(name) + ".cov";
}
