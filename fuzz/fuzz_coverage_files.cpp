// Fuzz target: the source-annotation tool's files as a generation run reads them (CPPCoverage):
// the condition list, the statement positions, the source text of decisions and cases, the goal
// list written from them and the engine's goal marks.
//
// The input holds sections separated by a line "@@@@": (0) the condition list brasken.cep.txt,
// (1) the statement positions brasken.stmPositions.txt, (2) the source file src/A.cpp, (3) the
// marks: a line "cond = n" marks goal n, any other line moves that statement key to the reached
// ones. In sections 0, 1 and 3 every "@" stands for the working folder (a folder of this process).
// Nothing may crash, loop or overflow. Checked: every goal number belongs to exactly one kept set,
// no kept set has a problem, the list holds at most CPPCovBase::kMaxGoals goals, and every set's
// text block can be written after the marks.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CPPCoverage.h"
#include "fuzz_support.h"

namespace {

const std::string& working_folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qmx_fuzz_coverage.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fuzz_finding("no working folder", pattern);
    std::filesystem::create_directories(pattern + "/src");
    return pattern;
  }();
  return folder;
}

struct RemoveFolder {
  ~RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(working_folder(), ec);
  }
};

std::vector<std::string> split_sections(const std::string& text) {
  std::vector<std::string> sections(1);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, end - at, "@@@@") == 0) sections.emplace_back();
    else sections.back().append(text, at, next - at);
    at = next;
  }
  sections.resize(std::max<std::size_t>(sections.size(), 4));
  return sections;
}

std::string with_folder(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '@') out += working_folder();
    else out += c;
  }
  return out;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) fuzz_finding("a working file that could not be written", path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string& folder = working_folder();
  static RemoveFolder remove_at_exit;  // made after the folder's name, so destroyed before it
  const std::vector<std::string> sections = split_sections(std::string(reinterpret_cast<const char*>(data), size));
  write_file(folder + "/brasken.cep.txt", with_folder(sections[0]));
  write_file(folder + "/brasken.stmPositions.txt", with_folder(sections[1]));
  write_file(folder + "/src/A.cpp", sections[2]);

  CPPCoverage coverage(nullptr, folder);
  if (!coverage.ReadConditionList(folder + "/brasken.cep.txt")) fuzz_finding("the condition list was not read", "");
  coverage.ReadStatementPositions(nullptr);
  if (!coverage.WriteGoalList("", {})) fuzz_finding("the goal list was not written", "");

  std::size_t owned = 0;
  for (const auto& set : coverage.GetSets()) {
    if (!set->problem.empty()) fuzz_finding("a set with a problem was kept", set->problem);
    for (unsigned goal : set->GetGoalList()) {
      if (coverage.GetSetOfGoal(static_cast<int>(goal)) != set.get()) fuzz_finding("a goal of another set", "");
      ++owned;
    }
  }
  if (owned != coverage.GetGoalNumbers().size()) fuzz_finding("goals owned twice or by no set", "");
  if (owned > CPPCovBase::kMaxGoals) fuzz_finding("a goal list past its bound", std::to_string(owned));

  const std::string marks = with_folder(sections[3]);
  for (std::size_t at = 0; at < marks.size();) {
    std::size_t end = marks.find('\n', at);
    if (end == std::string::npos) end = marks.size();
    const std::string line = marks.substr(at, end - at);
    at = end + 1;
    if (line.rfind("cond", 0) == 0) {
      const long long goal = CPPCovMetaSet::DecimalValue(line.substr(line.find('=') == std::string::npos
                                                                         ? line.size()
                                                                         : line.find('=') + 1));
      coverage.MarkGoalReached(static_cast<int>(std::clamp<long long>(goal, INT32_MIN, INT32_MAX)));
    } else {
      coverage.MoveGoalToReached(line);
    }
  }
  for (const auto& set : coverage.GetSets()) set->GetText();
  coverage.GetReachedGoalCount();
  return 0;
}
