// The progress window's reading of the run files: the poll while the engine runs and the final
// read of the result file.
//
// The engine's files, in the working folder:
//   anaerrors.txt        exists once the engine's analysis is over; empty when it found no error
//   SGinfo               the goals solved so far, one a line (a goal name or "cond = n")
//   SGinfo.cov           the statement keys reached so far, one a line
//   TestVectors.QMX      records of three lines (goal, unused, "NOT SOLVED" or anything else),
//                        ended by a line "END" or by the end of the file
//   TestVectors.QMX.cov  pairs of lines: a statement key, then a line not used
// Lines are read whole, whatever their length; only a line end (LF or CRLF) is taken off.
#include "QMXSearchDlg.h"

#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXRunCoverage.h"
#include "QMXTestCase.h"
#include "ui_system.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The next whole line without its line end; false at the end of the file when nothing was left.
bool ReadWholeLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// The goal kind of a KEY: the part before its first "|".
std::string KindOfKey(const std::string& key) { return key.substr(0, key.find('|')); }

}  // namespace

void QMXSearchDlg::CountTestCase(QMXTestCase* testCase, ReadCounts& counts) {
    auto count = [&counts](QMXTestCase* goal) {
        if (!counts.seenKeys.insert(goal->KEY).second)
            return false;
        counts.solved.push_back(goal);
        const std::string kind = KindOfKey(goal->KEY);
        if (kind == "State" || kind == "Action")
            ++counts.state;
        else if (kind == "Transition" || kind == "ADTransition")
            ++counts.transition;
        else if (kind == "Operation")
            ++counts.operation;
        else if (kind == "Event")
            ++counts.event;
        return true;
    };
    if (!count(testCase))
        return;
    if (testCase->furtherGoalKeys == nullptr || m_pGoals2 == nullptr)
        return;
    for (const std::string& name : *testCase->furtherGoalKeys) {
        auto found = m_pGoals2->find(name);
        if (found != m_pGoals2->end() && found->second != nullptr)
            count(found->second);
    }
}

void QMXSearchDlg::CountGoalName(const std::string& line, ReadCounts& counts) {
    if (line.find("cond =") != std::string::npos) {
        // "cond = n": the number from the eighth character on.
        if (coverage_ != nullptr)
            coverage_->MarkGoalReached(std::atoi(line.size() > 7 ? line.c_str() + 7 : ""));
        return;
    }
    if (m_pGoals == nullptr)
        return;
    auto found = m_pGoals->find(line);
    if (found != m_pGoals->end() && found->second != nullptr)
        CountTestCase(found->second, counts);
}

void QMXSearchDlg::CountCoverage(ReadCounts& counts, const std::string& covFile, bool pairs, bool copyReached,
                                 int retries) {
    if (coverage_ == nullptr)
        return;
    counts.mcdc = coverage_->CountReachedSetsOfKind("bool") + coverage_->CountReachedSetsOfKind("switch");
    counts.operation += coverage_->CountReachedSetsOfKind("operation");
    coverage_->ForEachReachedSetGoal([&counts](QMXTestCase* goal) {
        if (goal != nullptr)
            counts.solved.push_back(goal);
    });
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(workFolder_ + covFile, true, retries);
    if (!file) {
        counts.statement = 0;
        return;
    }
    std::string line;
    while (file->ReadString(line)) {
        coverage_->MoveGoalToReached(line);
        if (pairs && !file->ReadString(line))
            break;
    }
    file->Close();
    counts.statement = coverage_->GetReachedGoalCount();
    if (copyReached)
        coverage_->ForEachReachedStatement(
            [&counts](const std::string& key, const std::string& element) { counts.reached.emplace_back(key, element); });
    counts.hasReached = true;
}

void QMXSearchDlg::SetBarPositions(const ReadCounts& counts) {
    const std::pair<Row, int> positions[] = {
        {kTotal, counts.total()}, {kState, counts.state}, {kTransition, counts.transition},
        {kOperation, counts.operation}, {kEvent, counts.event}, {kMcdc, counts.mcdc},
        {kStatement, counts.statement},
    };
    for (const auto& [row, position] : positions)
        if (qmxui::CProgressCtrlX* bar = GetBar(kRowControls[row].bar))
            bar->SetPos(position);
}

void QMXSearchDlg::PollRunFiles() {
    // Polls run on the user-interface thread only: one that finds the flag set was called from
    // inside a poll (a loop run by a message box, for instance) and has nothing to add.
    if (pollBusy_)
        return;
    // The final read may have begun: it marks that under this mutex, so a poll either ends before
    // the final read starts or does nothing.
    std::lock_guard<std::mutex> lock(readMutex_);
    if (resultsBeingRead_)
        return;
    pollBusy_ = true;
    struct Done {
        std::atomic<bool>& busy;
        ~Done() { busy = false; }
    } done{pollBusy_};

    if (!(analysisSeen_ && analysisClean_)) {
        std::FILE* analysis = std::fopen((workFolder_ + "anaerrors.txt").c_str(), "r");
        if (analysis == nullptr)
            return;  // the engine's analysis is not over yet
        analysisSeen_ = true;
        const int first = std::fgetc(analysis);
        std::fclose(analysis);
        if (first != EOF)
            return;  // the analysis reported errors
        analysisClean_ = true;
        ShowUnlessHostMinimised();
        if (preparing_)
            preparing_->hide();
    }
    SetTimeBar();

    std::FILE* solved = std::fopen((workFolder_ + "SGinfo").c_str(), "r");
    if (solved == nullptr)
        return;
    if (initializing_) {
        SetStatus(LoadMessage(26225, "", "", "", m_pConfiguration != nullptr ? m_pConfiguration->NAME : ""));
        initializing_ = false;
    }
    ReadCounts counts;
    std::string line;
    while (ReadWholeLine(solved, line))
        CountGoalName(line, counts);
    std::fclose(solved);
    // What the engine has not written yet, the next tick reads: the poll never waits.
    CountCoverage(counts, "SGinfo.cov", false, false, 0);

    SetBarPositions(counts);
    const ReachedStatements reached = [this](const StatementVisitor& visit) { coverage_->ForEachReachedStatement(visit); };
    UpdateGoalTree(counts.solved, counts.hasReached ? &reached : nullptr);
    ++pollsDone_;
    if (counts.total() == targetTotal_ && counts.mcdc == targetMcdc_ && counts.statement == targetCode_ &&
        !stopRequested_)
        StopSearchingHere();  // every goal is reached
}

void QMXSearchDlg::ReadTestVectors() {
    {
        // Waits for a poll in progress; no poll runs after this until the next StartProgress.
        std::lock_guard<std::mutex> lock(readMutex_);
        resultsBeingRead_ = true;
    }
    OnUiThread([this] {
        if (preparing_)
            preparing_->hide();
        ShowUnlessHostMinimised();
        SetTimeBar();
    });

    std::FILE* results = std::fopen((workFolder_ + "TestVectors.QMX").c_str(), "r");
    if (results == nullptr)
        return;
    ReadCounts counts;
    std::string goal, unused, verdict;
    while (ReadWholeLine(results, goal) && goal != "END") {
        // A record cut short by the end of the file is not taken.
        if (!ReadWholeLine(results, unused) || !ReadWholeLine(results, verdict))
            break;
        if (verdict == "NOT SOLVED")
            continue;
        CountGoalName(goal, counts);
    }
    std::fclose(results);
    // The final read runs on the worker thread, once: it gives a missing file three more
    // attempts before it counts no statement reached.
    CountCoverage(counts, "TestVectors.QMX.cov", true, true, 3);

    // The tree takes the copy: from here on only this thread touches the coverage object.
    const ReachedStatements reached = [&counts](const StatementVisitor& visit) {
        for (const auto& [key, element] : counts.reached)
            visit(key, element);
    };
    OnUiThread([this, &counts, &reached] {
        UpdateGoalTree(counts.solved, counts.hasReached ? &reached : nullptr);
        SetBarPositions(counts);
    });
}
