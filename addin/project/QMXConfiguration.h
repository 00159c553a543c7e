// A test-generation configuration: the project object below a testing component that holds what a
// run is to do (time limit, interface and goal selections, coverage and export options) and what
// its last run left (test cases, traces document, statement lists, statistics). Its files lie in
// the data folder + REL_PATH (the component's folder and "/QMX_Conf" with a number). Its test cases
// are its children in the project tree; the destructor deletes them.
#pragma once

#include "QMXAbstractCC.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QMXConfiguration : public QMXAbstractCC {
public:
    // The search strategies of a run (SEARCH_MODE, stored in the project file): breadth first, or
    // the random beam search of width BEAM_SIZE. The options dialog's radio buttons stand in this
    // order.
    enum SearchMode : std::int32_t { kSearchBreadthFirst = 0, kSearchBeam = 1 };

    // A new configuration.
    QMXConfiguration(const std::string& name, const std::string& relPath);
    // The copy of source in relPath named "Copy_of_" + source's name: settings, flags, maps and
    // goal selection copied (not PKG_FOR_SD_EXPORT); the report, both statement lists and the
    // traces document copied from the source's folder (a missing one skipped), then LoadTraces.
    QMXConfiguration(QMXConfiguration& source, const std::string& relPath);
    // The configuration of the QMX_CONFIGURATION element at the cursor, then LoadTraces.
    explicit QMXConfiguration(QMXXmlClass* doc);
    // Deletes the statement lists, the goal selection, the traces document and the test cases
    // (found through the project tree).
    ~QMXConfiguration() override;

    void Init() override;
    int GetType() const override { return kConfigurationType; }
    void ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list) override;
    QMXAbstractComponent* GetComponent() override;
    QMXConfiguration* GetConfiguration() override { return this; }
    void GetTestCases(std::vector<QMXTestCase*>& list) override;
    // Shows the sequence-diagram export package in the model when it resolves.
    void LocateInRhapsody() override;
    // Reads the legacy settings file ConfDef.QMX of the folder (header settings, interface
    // sections, goal selection, description). False after 25601 (cannot be opened) or 25602 (not
    // such a file), and without a project root. The end of the file ends the reading like "END",
    // keeping what was read.
    bool Load() override;
    // Appends QMX_CONFIGURATION at the cursor and leaves the cursor on it; nothing without a
    // project root.
    void SaveXML(QMXXmlClass* doc) override;
    // Recomputes the six counters from the test cases and the statement lists.
    void UpdateStatistics() override;
    void GetStatements2(std::vector<std::string>& list) override;
    void GetStatements(std::vector<std::string>& list) override;

    // The minutes of the time limit; unless raw, a stored 0:0 answers 1 (one minute).
    std::uint32_t GetTimeoutMinutes(bool raw) const;
    std::uint32_t GetTimeoutSeconds() const { return timeoutSeconds; }
    // The stored selection of a goal class ("" when none); unless TEST_INSTANCES any non-empty
    // selection answers "*".
    std::string GetGoalSelection(const std::string& key) const;
    // PKG_FOR_SD_EXPORT, or the default package when it is empty.
    std::string GetSDExportPackage();
    // "QMX::" (or the test context's package and "::"), the component's name and "::" and the
    // configuration's name, both with "::" turned into "_".
    std::string GetDefaultSDExportPackage();
    // Unless keepSettings, clears both interface maps and the goal selection; then drops the
    // generated files and recomputes the statistics.
    void Reset(bool keepSettings);
    // A new value of ME_COVERAGE or CODE_COVERAGE; the project's views are told of a change.
    void SetModelElementCoverage(bool on);
    void SetCodeCoverage(bool on);
    // The end of a run on the configuration: its statistics recomputed and the project's views
    // told that its results are settled.
    void SettleRunResults();
    // Replaces the traces document by a new load of the folder's traces.xml when it exists.
    void LoadTraces();
    // Removes everything a run produced: the report files, traces.xml and the run's other files,
    // the "stubs" folder, the test cases with their tree items, both statement lists and files,
    // and the traces document. True.
    bool DeleteGeneratedFiles();
    // Why a run cannot use the settings, naming the field and its value; "" when it can.
    std::string InvalidRunSetting() const;
    // ---- The results of the previous run while a run works ----
    // A run's results replace the previous ones only when it completes. At its start the previous
    // results (the report files, traces.xml, the statement files and the run's other files) move
    // into the folder "results.previous" of the configuration's folder, and its test cases are
    // kept as a copy, then taken out of the tree as DeleteGeneratedFiles does. A run that
    // completes drops them (KeepRunResults, after the project file holds the new test cases); a
    // run that fails puts them back (RestoreRunResults: its partial files go, the previous files,
    // test cases, statement lists and traces document return). A run ended with the process
    // leaves the folder: the next load of the project puts its files back (RecoverRunResults),
    // and the project file still names the previous test cases. False when a file could not be
    // set aside (logged; what moved is moved back, nothing is deleted).
    bool SetRunResultsAside();
    void KeepRunResults();
    void RestoreRunResults();
    // Puts the files of an interrupted run's "results.previous" back; nothing without one.
    void RecoverRunResults();
    bool HasRunResultsAside() const { return resultsAside_ != nullptr; }
    // Forgets both statement lists; with the flag also deletes stms.QMX and stms2.QMX.
    void ClearStatements(bool deleteFiles);
    // Appends the run's statement maps (statement key -> routine text) to both lists and files
    // (stms.QMX: "kind|location||text", stms2.QMX: the same and "||" + third[key]), in key order;
    // location is the key after the working folder's source path, "" when it lacks it.
    void LoadStatementMaps(const std::map<std::string, std::string>& uncovered,
                           const std::map<std::string, std::string>& covered,
                           const std::map<std::string, std::string>& third);
    // Writes the configuration's traces (one per distinct trace of its test cases) as a document
    // of their own, root "traces", with a DTD named after the target's file in the target's
    // folder (the installation's traces.dtd copied there). True when the document was written;
    // false, with the reason in failure when given, for a target that is a folder or one of the
    // project's own files (nothing written), for traces the traces document lacks (nothing
    // written) and when the file could not be written.
    static bool ExportTracesToXML(QMXConfiguration* configuration, const std::string& path,
                                  std::string* failure = nullptr);
    // The configuration folder's AnimationWarnings.txt.
    std::string GetAnimationWarningsPath() const;
    // ---- The test-generation report ----
    // The configuration folder's RhapQMXTCGenReport.xml.
    std::string GetTestCaseGenReportPath() const;
    // Writes the report of the run that took elapsedSeconds (QMXReport). True.
    bool WriteTestGenerationReport(int elapsedSeconds);
    // The interactive export: the user picks the target; XML is copied with its DTD beside it,
    // HTML made by xsltproc with the installation's style sheet; then the user may open it.
    void TestCaseGenReport(bool html);
    void ExportXmlReport() override { TestCaseGenReport(false); }
    void ExportHtmlReport() override { TestCaseGenReport(true); }
    // Writes the report to target naming the DTD by its full path (the target's folder, its file
    // name without extension and ".dtd"), where the installation's report.dtd is copied. False,
    // writing nothing, when the configuration has no report or the target is refused
    // (QMXMain::ExportTargetRefusal); false when target was not written. The reason goes to
    // failure when given.
    bool SaveTestCaseGenReportAs(const std::string& target, std::string* failure = nullptr);

    // Validates the configuration before a run: 0 go on, 1 synchronise first, -1 do not run.
    // Every finding is one log record (module QMXConfiguration, function Check).
    int Check(bool skipSynchronizationTest);

    // ---- Fields ----
    std::intptr_t modelGoalsTotal = 0;
    std::intptr_t codeGoalsTotal = 0;
    std::intptr_t modelGoalsReached = 0;
    std::intptr_t codeGoalsReached = 0;
    std::intptr_t statementsCovered = 0;
    std::intptr_t statementsNotCovered = 0;
    // GOAL_DEFINITION: goal-class key -> selection text.
    std::unique_ptr<std::map<std::string, std::string>> goalSelection;
    // Replaced by LoadTraces and by the trace import (on the run's worker thread): read it only
    // while holding LockTraces().
    std::unique_ptr<QMXXmlClass> tracesDocument;
    std::uint32_t timeoutMinutes = 1;
    std::uint32_t timeoutSeconds = 0;
    std::int32_t SEARCH_MODE = kSearchBreadthFirst;
    std::int32_t ENV_MODE = 1;
    bool DELSDS = true;
    bool MINIMIZE_EXPORT = true;
    bool RECORD_MULTIPLE_COVERAGE = false;
    bool EXACT_MODEL_TIMERS = false;
    bool TEST_INSTANCES = false;
    bool ME_COVERAGE = true;
    bool CODE_COVERAGE = false;
    bool ADD_DEPENDENCIES_TO_REQS = false;
    std::int64_t BEAM_SIZE = 500;
    std::int64_t TIMESTEPS = 100;
    std::string PKG_FOR_SD_EXPORT;
    // The texts of TIMEOUT, SEARCH_MODE, BEAM_SIZE, ENV_MODE and TIMESTEPS that did not read when
    // the configuration was loaded, saved back until another value is set.
    qmxproject::UnreadSettings unreadSettings;
    // Lines of stms2.QMX and stms.QMX once loaded; null before.
    std::unique_ptr<std::vector<std::string>> coveredStatements;
    std::unique_ptr<std::vector<std::string>> uncoveredStatements;

    // Fields of one run, not kept in the project file: the next free structural goal number that
    // the goal derivation leaves, and whether the run's environment reports its objects' access
    // paths (set by the environment generator, read by the trace import).
    std::int64_t goalNumber = 0;
    bool usesAccessPaths = false;

    // The configuration's lock over its traces document and its test cases' trace fields. The
    // import swaps the document and changes the fields under it; readers hold it while they walk
    // the document (which moves its cursor). Recursive, so a reader may call another reader.
    std::unique_lock<std::recursive_mutex> LockTraces() const {
        return std::unique_lock<std::recursive_mutex>(tracesMutex_);
    }

private:
    mutable std::recursive_mutex tracesMutex_;
    // The test cases of the previous run while a run works (SetRunResultsAside).
    std::unique_ptr<QMXXmlClass> resultsAside_;
    void InitConfiguration();
    // One line of the legacy file's header or data section.
    void ReadHeaderLine(const std::string& line);
    void ReadDataLine(const std::string& line, std::FILE* file);
    std::string FilePath(const char* name) const;
};
