// CPPCoverage: the code-coverage goals of one test-generation run.
//
// The source-annotation tool (Brasken) instruments the generated sources and leaves, in the run's
// working folder, a condition list (brasken.cep.txt: one section per decision, switch statement
// and function) and the statement positions (brasken.stmPositions.txt). From them this object
// builds
//  - the coverage sets (CPPCovMetaSet), each owning its goal numbers, with a map goal number ->
//    set for the engine's reports;
//  - one code goal (a QMXTestCase of the project tree) per set;
//  - the statement goals: statement key ("line|file|mark") -> context, open or reached.
//
// CPPCovBase is the generic part (sets, goal map, filters, the readers of the tool's files);
// CPPCoverage adds the run: the configuration, the working folder, the file list for the tool,
// the code goals, the statement maps, the goal list and the summary.
//
// Calling order of a run: constructor; SetSectionSwitches (bool and switch sections off without
// code coverage); WriteFileList; SetStructuralGoals; SetAnnotationKeys; RunBrasken;
// CreateCodeGoals; WriteGoalList. While the engine runs: MarkGoalReached, MoveGoalToReached and
// the counts (progress window; nothing is locked, as they run on one thread at a time). After the
// run: WriteCoverageSummary. The trace import uses the CPPCoverageView operations.
#pragma once

#include "CPPCovMetaSet.h"
#include "CPPTraceTransform.h"
#include "QMXTestCase.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CppClass;
class CppEntity;
class QMXConfiguration;

// "file|scope|line" -> "metaclass|rest" (the code annotation's element map).
using CPPCovElementMap = std::unordered_map<std::string, std::string>;

class CPPCovBase {
public:
    // The goals one list may hold: two decisions of the most conditions (2^19 goals each). The goal
    // list, the engine's goal file and the goal map grow with every goal (about 110 bytes a goal);
    // the sets past the bound are left without goals, each named by file and line.
    static constexpr std::size_t kMaxGoals = std::size_t{1} << 20;

    explicit CPPCovBase(const std::string& goalKeyword);
    virtual ~CPPCovBase();
    CPPCovBase(const CPPCovBase&) = delete;
    CPPCovBase& operator=(const CPPCovBase&) = delete;

    // The set's own MarkGoalReached for a goal of the map (its reached flag); false for others.
    bool MarkGoalReached(int goal);
    // The set that owns the goal, or null.
    CPPCovMetaSet* GetSetOfGoal(int goal) const;
    // Sets whose kind name is the text ("bool", "switch", "operation"); the reached ones.
    unsigned CountSetsOfKind(const std::string& kind) const;
    int CountReachedSetsOfKind(const std::string& kind) const;

    // ---- Filters of the readers ----
    // Each installs its list with its mode (exclude or include), replacing the list before.
    void SetClassExcludeList(const std::vector<std::string>& list);
    void SetClassIncludeList(const std::vector<std::string>& list);
    void SetFunctionExcludeList(const std::vector<std::string>& list);
    void SetNamespaceIncludeList(const std::vector<std::string>& list);
    void SetNamespaceExcludeList(const std::vector<std::string>& list);
    void SetFileIncludeList(const std::vector<std::string>& list);
    void SetFileExcludeList(const std::vector<std::string>& list);
    // Which sections of the condition list are read (all three on after construction).
    void SetSectionSwitches(bool boolSections, bool switchSections, bool routineSections);

    // ---- The tool's files ----
    // Reads the condition list; false when it cannot be opened. Sets that pass the filters join
    // the set array and the goal map. A malformed section is skipped and the rest read. A set
    // whose numbers do not fit (a problem of the set, goal numbers an earlier set owns, or goals
    // that would take the list past kMaxGoals) is left without goals: dropped, with a warning
    // naming its file and line.
    bool ReadConditionList(const std::string& path, bool keepClassless = false);
    // The warnings of the last ReadConditionList, each "file:line: " and the text.
    const std::vector<std::string>& GetReadWarnings() const { return readWarnings_; }
    // Function, class and namespace of a scope line "f:run c:Inner c:Outer n:b n:a" (innermost
    // first): "run", "Outer::Inner", "a::b".
    static void ParseScope(const std::string& scope, std::string& function, std::string& className,
                           std::string& nameSpace);
    // The source text of a decision (lines firstLine..lastLine from firstColumn, up to the ")"
    // that closes more than it opened) or, in case mode, the label of the case on lastLine. The
    // open file is kept for the next call that starts at or after the next line. "" when the file
    // cannot be read. Lines past the end of the file are not there: the text stops at the end,
    // with a warning.
    std::string ReadSourceText(const std::string& file, int firstLine, int firstColumn, int lastLine,
                               bool caseMode);
    // For each goal of the map: "cond = n", 24 "=", the owning set's text block and an empty line.
    // False when the file cannot be opened.
    bool WriteGoalDump(const std::string& path);

    // The goal numbers of the map in ascending order.
    std::vector<int> GetGoalNumbers() const;
    const std::vector<std::unique_ptr<CPPCovMetaSet>>& GetSets() const { return sets_; }

protected:
    // A list of names with its mode.
    struct Filter {
        std::unordered_set<std::string> names;
        bool exclude = false;
        bool include = false;
        void Install(const std::vector<std::string>& list, bool asExclude);
        bool Contains(const std::string& name) const { return names.count(name) != 0; }
        // Whether the mode drops the name.
        bool Drops(const std::string& name) const {
            return (exclude && Contains(name)) || (include && !Contains(name));
        }
    };
    // Reads one line of a tool file, whole, with its leading '/' and white space and its trailing
    // white space removed. False, with line "", at the end of the file.
    static bool ReadToolLine(std::FILE* file, std::string& line);
    // Whether the filters keep a set of the condition list (annotated sets skip the file,
    // namespace and function filters).
    bool KeepsSet(const CPPCovMetaSet& set, bool keepClassless) const;
    // Adds the set and maps its goals, or drops it with a warning when it has a problem or one
    // of its goals is taken.
    void AddSet(std::unique_ptr<CPPCovMetaSet> set);
    void Warn(const std::string& file, long long line, const std::string& text);
    void CloseSourceCache();

    std::vector<std::unique_ptr<CPPCovMetaSet>> sets_;
    std::unordered_map<int, std::size_t> goalMap_;  // goal number -> index into sets_
    std::string goalKeyword_;
    std::size_t goalCut_;  // characters cut from goal lines: the keyword and one separator
    bool boolSections_ = true;
    bool switchSections_ = true;
    bool routineSections_ = true;
    bool useAnnotationKeys_ = false;
    Filter classes_;
    Filter functions_;
    Filter namespaces_;
    Filter files_;
    std::unordered_set<std::string> annotationKeys_;
    std::vector<std::string> readWarnings_;

private:
    // Reads the remaining lines of one section kind; null when it yields no set.
    std::unique_ptr<CPPCovMetaSet> ReadBoolSection(std::FILE* in, std::string& pending);
    std::unique_ptr<CPPCovMetaSet> ReadRoutineSection(std::FILE* in);
    std::unique_ptr<CPPCovMetaSet> ReadSwitchSection(std::FILE* in, std::string& pending);

    std::string cacheName_;
    int cacheNextLine_ = 1;
    std::FILE* cacheFile_ = nullptr;
};

class CPPCoverage : public CPPCovBase, public CPPCoverageView {
public:
    // workingFolder: the run's working folder (project folder, project name, "_QMX.tmp").
    CPPCoverage(QMXConfiguration* configuration, const std::string& workingFolder);
    ~CPPCoverage() override;

    // Installs the code annotation's element-map keys ("file|scope|line"); sets and statements
    // under such a key count as annotated.
    void SetAnnotationKeys(const std::vector<std::string>& keys);
    // Installs the function include list: the structural goals' names and the routine names.
    void SetStructuralGoals(const std::vector<std::string>& names);

    // Writes brasken.filelist.txt (the implementation and specification file of every generated
    // class whose goal selection is not empty, or of every generated class with allClasses, then
    // the file of each further entity); installs the class include list and the hook exclude
    // list; turns code coverage on when a class was written.
    void WriteFileList(const std::vector<CppClass*>& classes, const std::vector<CppEntity*>& entities,
                       bool allClasses);
    bool IsCodeCoverageOn() const { return codeCoverage_; }
    // Runs the source-annotation tool with the first condition goal number (RunBraskenTool).
    int RunBrasken(int firstConditionGoal, bool flag);
    // Reads the tool's files and makes one code goal per set (nothing without code coverage).
    void CreateCodeGoals(const CPPCovElementMap* elementMap);
    // Reads brasken.stmPositions.txt into the open statements.
    void ReadStatementPositions(const CPPCovElementMap* elementMap);

    // "cond = n\n" for each goal number, in ascending order.
    std::string GetGoalsText() const;
    // Writes Goals.QMX: the structural goal lines when the configuration asks for model-element
    // coverage, the code goals and "END"; removes the annotation's statements from the open ones
    // first. False (after the file function's question) when the file cannot be written.
    bool WriteGoalList(const std::string& structuralGoals, const std::vector<std::string>& annotationStatements);
    // Gives every code goal its coverage text and covinfo document; hands the statement maps to
    // the configuration.
    void WriteCoverageSummary();

    // ---- Statement goals ----
    void RemoveGoals(const std::vector<std::string>& keys);
    void MoveGoalToReached(const std::string& key);
    int GetReachedGoalCount() const;
    int GetGoalCount() const { return statementGoalCount_; }
    const std::map<std::string, std::string>& GetOpenStatements() const { return openStatements_; }
    const std::map<std::string, std::string>& GetReachedStatements() const { return reachedStatements_; }

    const std::vector<QMXTestCase*>& GetCodeGoals() const { return codeGoals_; }
    const std::string& GetWorkingFolder() const { return workingFolder_; }
    const std::map<std::string, std::string>& GetGoalLineTraces() const { return goalLineTraces_; }

    // ---- The trace import's view ----
    QMXTestCase* GetTestCaseOfGoal(int goal) override;
    CPPCovMetaSet* GetSetOfGoal(int goal) override { return CPPCovBase::GetSetOfGoal(goal); }
    void MapGoalLineToTrace(const std::string& goalLine, const std::string& traceId) override;

private:
    QMXTestCase* MakeCodeGoal(CPPCovMetaSet& set, const CPPCovElementMap* elementMap,
                              std::unordered_map<std::string, int>& counters);

    std::unordered_map<int, std::size_t> goalToCodeGoal_;  // stays empty: sets stand for their goals
    QMXConfiguration* configuration_;
    bool codeCoverage_ = false;
    std::map<std::string, std::string> openStatements_;
    std::map<std::string, std::string> reachedStatements_;
    std::map<std::string, std::string> thirdStatements_;
    int statementGoalCount_ = 0;
    std::string workingFolder_;
    std::vector<QMXTestCase*> codeGoals_;
    std::map<std::string, std::string> goalLineTraces_;
    // Code goals that no project tree took (no root): freed with the object.
    std::vector<std::unique_ptr<QMXTestCase>> orphans_;
};
