// The files of a configuration's folder that the configuration itself reads, writes and removes:
// the traces document and its export, the two statement lists, the other files a run leaves, and
// the legacy settings file.
#include "QMXConfiguration.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXTrace.h"
#include "QMXTraceFormat.h"
#include "QMXXmlClass.h"
#include "win_file.h"
#include "win_path.h"

#include <cstdio>
#include <set>
#include <string_view>

// The file is parsed before the lock is taken, so other users of the document wait only for the
// pointer swap. When traces.xml is absent the method returns early and the document already in
// memory stays; callers that need it gone must reset it first.
void QMXConfiguration::LoadTraces() {
    const std::string path = FilePath("traces.xml");
    if (!IsPlainFilePath(path))
        return;
    std::unique_ptr<QMXXmlClass> loaded = QMXXmlClass::Load(path);
    const auto lock = LockTraces();
    tracesDocument = std::move(loaded);
}

namespace {

// Reads the statement file into a new list once; the count becomes its number of lines.
void LoadStatementList(std::unique_ptr<std::vector<std::string>>& list, const std::string& path,
                       std::intptr_t& count) {
    // A non-null list means "already read", even when it is empty; ClearStatements resets the
    // pointer and so makes the next request read the file again.
    if (list)
        return;
    // Created before the file is looked at, so a missing file or a failed open also counts as read
    // and leaves an empty list with a count of 0.
    list = std::make_unique<std::vector<std::string>>();
    // A run that left no list leaves no file: no need to retry the open.
    if (!IsPlainFilePath(path)) {
        count = 0;
        return;
    }
    if (auto file = OpenStdioFileForReading(path, true, 3)) {
        std::string line;
        while (file->ReadString(line))
            list->push_back(line);
        file->Close();
    }
    count = static_cast<std::intptr_t>(list->size());
}

}  // namespace

// Appends to the caller's list without clearing it. The first call fills the member list from the
// file and sets statementsNotCovered; later calls copy from memory until ClearStatements drops the
// list.
void QMXConfiguration::GetStatements(std::vector<std::string>& list) {
    LoadStatementList(uncoveredStatements, FilePath("stms.QMX"), statementsNotCovered);
    list.insert(list.end(), uncoveredStatements->begin(), uncoveredStatements->end());
}

void QMXConfiguration::GetStatements2(std::vector<std::string>& list) {
    LoadStatementList(coveredStatements, FilePath("stms2.QMX"), statementsCovered);
    list.insert(list.end(), coveredStatements->begin(), coveredStatements->end());
}

// Drops both lists so that the next GetStatements or GetStatements2 reads its file anew. The two
// counters are not touched here; they keep their values until a list is loaded again. Pass false
// when the files on disk must survive.
void QMXConfiguration::ClearStatements(bool deleteFiles) {
    coveredStatements.reset();
    uncoveredStatements.reset();
    if (deleteFiles) {
        qmxwin::file_remove(FilePath("stms.QMX"));
        qmxwin::file_remove(FilePath("stms2.QMX"));
    }
}

// Files are removed only from the configuration's own folder, whereas the test cases, statement
// lists and traces document in memory are dropped in either case. The result is true on every
// path.
bool QMXConfiguration::DeleteGeneratedFiles() {
    // A folder that is not the configuration's own (the data folder itself, or outside it) keeps
    // its files.
    const bool ownFolder = IsInsideDataFolder(REL_PATH);
    if (ownFolder) {
        for (const char* name : {"RhapQMXTCGenReport.xml", "RhapQMXTCGenReport.txt",
                                 "RhapQMXTCGenReport.html", "traces.xml", "unit_settings.xml",
                                 "exportDriver.cpp"})
            qmxwin::file_remove(FilePath(name));
        RemoveFolderTree(FilePath("stubs"));
    }
    if (QMXMain* root = GetQMXApp()->GetQMXMain())
        root->DeleteChildObjects(this);
    // Passing ownFolder on keeps the two statement files of a foreign folder while still
    // forgetting their contents in memory.
    ClearStatements(ownFolder);
    const auto lock = LockTraces();
    tracesDocument.reset();
    return true;
}

// ---- The previous run's results while a run works ----

namespace {

// The files a run replaces; "stubs" is a folder.
const char* const kRunResultFiles[] = {"RhapQMXTCGenReport.xml", "RhapQMXTCGenReport.txt", "RhapQMXTCGenReport.html",
                                       "traces.xml",             "stms.QMX",               "stms2.QMX",
                                       "unit_settings.xml",      "exportDriver.cpp",       "stubs"};
// A subfolder of the configuration's folder, so results are moved there and back by renaming and
// not by copying.
const char* const kResultsAside = "results.previous";
// In the aside folder: the names of kRunResultFiles the previous results did not hold, one a line.
// Only those are removed from the configuration's folder when the results go back; a name that
// is neither aside nor listed was put back already or never moved, and stays.
const char* const kAbsentList = "absent.txt";

void LogResultsFailure(const char* function, const std::string& text) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXConfiguration",
                                     function, 0, "QMXConfiguration", MessageVisibility::USER, 0));
}

// Moves what the aside folder holds back into the configuration's folder, over what a run left
// there; the aside folder goes when it is empty afterwards. False when something stayed aside.
bool PutBackResults(const std::string& folder, const std::string& aside, const char* function) {
    // Without a readable list the set stays empty, and then no file is deleted merely because it
    // has no counterpart aside.
    std::set<std::string> absent;
    if (std::FILE* list = qmxwin::file_open(qmxwin::path_join(aside, kAbsentList), "rb")) {
        for (std::string line; ReadFileLine(list, line);)
            absent.insert(line);
        std::fclose(list);
    }
    bool complete = true;
    for (const char* name : kRunResultFiles) {
        const std::string kept = qmxwin::path_join(aside, name);
        const std::string target = qmxwin::path_join(folder, name);
        if (!FileOrFolderExists(kept)) {
            // The previous run had none: a file of the failed run goes.
            if (absent.count(name) != 0)
                RemoveFolderTree(target);
            continue;
        }
        const bool isFolder = IsFolderPath(kept);
        // A folder target has to be gone before the rename. If its removal fails, the || skips the
        // rename and the entry counts as failed, so the kept folder stays aside untouched.
        if ((isFolder && !RemoveFolderTree(target)) ||
            (isFolder ? qmxwin::folder_rename(kept, target) : qmxwin::file_rename(kept, target)) != 0) {
            LogResultsFailure(function, "Error: The previous result '" + kept + "' could not be put back to '" +
                                            target + "'; it stays in '" + aside + "'.");
            // The loop goes on after a failure so that the remaining results still get back; only
            // the final answer changes.
            complete = false;
        }
    }
    // While something is still aside, the folder must stay together with its absent list, because
    // a later attempt needs both.
    if (complete)
        RemoveFolderTree(aside);
    return complete;
}

}  // namespace

// First step of a run: it ends with either KeepRunResults or RestoreRunResults. Files are moved
// before anything in memory is touched, so a false result leaves the test cases, statement lists
// and traces document as they were.
bool QMXConfiguration::SetRunResultsAside() {
    const char* function = "SetRunResultsAside";
    QMXMain* root = GetQMXApp()->GetQMXMain();
    // A folder that is not the configuration's own (the data folder itself, or outside it) keeps
    // its files, as DeleteGeneratedFiles does.
    if (IsInsideDataFolder(REL_PATH)) {
        const std::string aside = FilePath(kResultsAside);
        // An earlier run's leftover holds older results than the folder: those go back first.
        if (FileOrFolderExists(aside) && !PutBackResults(GetDataFolder(), aside, function))
            return false;
        if (!CreateFolderPath(aside)) {
            LogResultsFailure(function, "Error: The folder '" + aside + "' for the previous results cannot be created.");
            return false;
        }
        // The list is written before the first move. If the moves are interrupted, a name that is
        // neither aside nor listed can then be recognised as not yet moved. For example, a folder
        // holding only traces.xml and stms.QMX gives a list of the other seven names.
        std::string absent;
        for (const char* name : kRunResultFiles)
            if (!FileOrFolderExists(FilePath(name)))
                absent += std::string(name) + "\n";
        const std::string listPath = qmxwin::path_join(aside, kAbsentList);
        std::FILE* list = qmxwin::file_open(listPath, "wb");
        // When nothing is absent, zero bytes are written and compared with size zero, so an empty
        // list counts as a success.
        const bool listed = list != nullptr && std::fwrite(absent.data(), 1, absent.size(), list) == absent.size();
        // The order matters: the null test protects fclose, and fclose comes before !listed so
        // that the file is closed even after a short write. A failing close counts as a failed
        // write, since buffered data may be lost there.
        if (list == nullptr || std::fclose(list) != 0 || !listed) {
            LogResultsFailure(function, "Error: The file '" + listPath + "' cannot be written; the run does not start.");
            // Nothing has been moved at this point, so the aside folder holds no results and can
            // go.
            RemoveFolderTree(aside);
            return false;
        }
        for (const char* name : kRunResultFiles) {
            const std::string file = FilePath(name);
            if (!FileOrFolderExists(file))
                continue;
            const std::string kept = qmxwin::path_join(aside, name);
            const int failed = IsFolderPath(file) ? qmxwin::folder_rename(file, kept) : qmxwin::file_rename(file, kept);
            if (failed != 0) {
                LogResultsFailure(function, "Error: The previous result '" + file + "' could not be moved to '" +
                                                aside + "'; the run does not start.");
                // Brings back what was moved before the failure. The entry that failed is neither
                // aside nor in the absent list, so it stays where it is.
                PutBackResults(GetDataFolder(), aside, function);
                return false;
            }
        }
    }
    // The test cases live in memory, so they are saved into an XML document under one TESTCASES
    // element, which RestoreRunResults walks through later.
    auto copy = std::make_unique<QMXXmlClass>();
    copy->AddElement("TESTCASES", true);
    if (root) {
        std::vector<QMXTestCase*> testCases;
        root->GetTestCases(this, testCases);
        for (QMXTestCase* testCase : testCases) {
            testCase->SaveXML(copy.get());
            // Returns to TESTCASES after each test case, so that the next one becomes its sibling
            // and not its child.
            copy->Up();
        }
        // Must follow the loop: the objects are deleted only once all of them are in the copy.
        root->DeleteChildObjects(this);
    }
    // A non-null copy also marks that results are set aside. It is set even without test cases or
    // for a foreign folder, because KeepRunResults and RestoreRunResults do nothing without it.
    resultsAside_ = std::move(copy);
    // No files are deleted: those of an own folder have just been moved, and those of a foreign
    // folder must stay.
    ClearStatements(false);
    const auto lock = LockTraces();
    tracesDocument.reset();
    return true;
}

// Ends a successful run: the saved test cases and the files set aside are discarded, after which
// RestoreRunResults has no effect.
void QMXConfiguration::KeepRunResults() {
    if (!resultsAside_)
        return;
    resultsAside_.reset();
    if (IsInsideDataFolder(REL_PATH))
        RemoveFolderTree(FilePath(kResultsAside));
}

// Ends a failed run: files go back first, then the test cases, and last the traces and statistics,
// which are built from the restored files and objects.
void QMXConfiguration::RestoreRunResults() {
    if (!resultsAside_)
        return;
    // Moving the copy into a local clears the member at once, so a second call returns early,
    // while the document lives on for the loop below.
    const std::unique_ptr<QMXXmlClass> copy = std::move(resultsAside_);
    if (IsInsideDataFolder(REL_PATH))
        PutBackResults(GetDataFolder(), FilePath(kResultsAside), "RestoreRunResults");
    if (QMXMain* root = GetQMXApp()->GetQMXMain()) {
        // The test cases of the failed run go before the saved ones are inserted, so the two sets
        // do not mix.
        root->DeleteChildObjects(this);
        if (copy->SelectPath("/TESTCASES")) {
            for (bool more = copy->ToFirstChild(QMXXmlNodeType::ELEMENT); more;
                 more = copy->ToNextSibling(QMXXmlNodeType::ELEMENT)) {
                // The test case is built from the element the cursor of the copy stands on, so the
                // loop must advance only after construction.
                auto testCase = std::make_unique<QMXTestCase>(copy.get());
                // After a successful insert the object belongs to the main object and the pointer
                // lets go of it; after a refused insert the pointer still owns it and deletes it.
                if (root->InsertObject(this, testCase.get()))
                    testCase.release();
            }
        }
    }
    ClearStatements(false);
    {
        const auto lock = LockTraces();
        // Needed before LoadTraces, which keeps the current document when there is no traces.xml;
        // the failed run's traces would otherwise remain.
        tracesDocument.reset();
    }
    LoadTraces();
    UpdateStatistics();
}

// Deals with files only: it puts back results that a run left aside without reaching
// KeepRunResults or RestoreRunResults. It must not be called while a run is working, because it
// would move the old results over the new ones.
void QMXConfiguration::RecoverRunResults() {
    if (!IsInsideDataFolder(REL_PATH))
        return;
    const std::string aside = FilePath(kResultsAside);
    if (IsFolderPath(aside))
        PutBackResults(GetDataFolder(), aside, "RecoverRunResults");
}

std::string QMXConfiguration::GetAnimationWarningsPath() const {
    return FilePath("AnimationWarnings.txt");
}

// Adds the statements of a run to the lists in memory and to the files alike, in the line format
// that GetStatements and GetStatements2 return.
void QMXConfiguration::LoadStatementMaps(const std::map<std::string, std::string>& uncovered,
                                         const std::map<std::string, std::string>& covered,
                                         const std::map<std::string, std::string>& third) {
    // A list created here counts as read, so a later GetStatements takes it from memory and does
    // not read the file.
    if (!uncoveredStatements)
        uncoveredStatements = std::make_unique<std::vector<std::string>>();
    if (!coveredStatements)
        coveredStatements = std::make_unique<std::vector<std::string>>();
    std::string projectName;
    if (QMX2RhapsodyInterface* facade = GetProjectFacade())
        projectName = facade->GetProjectName();
    // The trailing slash belongs to the searched text, so that the remaining location starts with
    // the file name and not with a separator.
    const std::string sourcePath =
        qmxwin::path_join(GetQMXApp()->GetProjectDir(), projectName + "_QMX.tmp", "src") + "/";
    // kind|location of a statement key.
    auto head = [&sourcePath](const std::string& key) {
        // With a sourcePath of "P/Demo_QMX.tmp/src/", the key "K|P/Demo_QMX.tmp/src/a.cpp:12"
        // becomes "K|a.cpp:12". A key without that path keeps its kind but gets an empty location,
        // "K|".
        std::string rest = key;
        std::string kind = SplitAtFirst(rest, "|");
        const std::size_t at = rest.find(sourcePath);
        return kind + "|" + (at == std::string::npos ? std::string() : rest.substr(at + sourcePath.size()));
    };
    auto write = [](std::unique_ptr<QMXTextFile>& file, const std::string& line) {
        // If the file could not be opened, its lines are skipped, but the list in memory and the
        // count are still filled.
        if (file)
            file->WriteString(line + "\n");
    };

    std::unique_ptr<QMXTextFile> file = OpenStdioFileForAppending(FilePath("stms.QMX"), false, 3);
    for (const auto& [key, value] : uncovered) {
        std::string line = head(key) + "||" + value;
        write(file, line);
        uncoveredStatements->push_back(std::move(line));
    }
    // Counts the whole list, including entries from before this call, and not just the statements
    // added now.
    statementsNotCovered = static_cast<std::intptr_t>(uncoveredStatements->size());
    if (file)
        file->Close();

    file = OpenStdioFileForAppending(FilePath("stms2.QMX"), false, 3);
    for (const auto& [key, value] : covered) {
        // A key missing from the third map gives an empty last field, so the number of separators
        // stays the same: "K|a.cpp:12||3||".
        auto it = third.find(key);
        std::string line = head(key) + "||" + value + "||" + (it == third.end() ? std::string() : it->second);
        write(file, line);
        coveredStatements->push_back(std::move(line));
    }
    statementsCovered = static_cast<std::intptr_t>(coveredStatements->size());
    if (file)
        file->Close();
}

// Returns false with the reason in failure, if the caller passed a string for it. Without a
// configuration, or without test cases, the export holds only the empty root element.
bool QMXConfiguration::ExportTracesToXML(QMXConfiguration* configuration, const std::string& path,
                                         std::string* failure) {
    auto fail = [failure](const std::string& why) {
        if (failure)
            *failure = why;
        return false;
    };
    QMXMain* root = GetQMXApp()->GetQMXMain();
    // The DTD goes beside the target, named after its file ("out/result.xml" -> "out/result.dtd"),
    // never over the target itself.
    const std::string dtd = DtdPathBeside(path);
    // Both targets are tested before any work is done, so a refusal for the DTD also prevents the
    // document from being written.
    if (root) {
        for (const std::string& file : {path, dtd}) {
            const std::string refusal = root->ExportTargetRefusal(file);
            if (!refusal.empty())
                return fail(refusal);
        }
    }
    std::vector<QMXTrace*> traces;
    if (root && configuration)
        root->GetTracesOfConfiguration(configuration, traces);
    if (configuration && !traces.empty() && !configuration->tracesDocument)
        configuration->LoadTraces();

    QMXXmlClass out;
    out.AddElement(QMXTraceXml::kTraces, true);
    bool noDocument = false;
    {
        // Starts without a mutex because there may be no configuration. Once taken, the lock is
        // held for the whole loop, since SelectById moves the cursor of the shared document that
        // CopyCurrentTo then reads.
        std::unique_lock<std::recursive_mutex> lock;
        if (configuration)
            lock = configuration->LockTraces();
        QMXXmlClass* traceDocument = configuration ? configuration->tracesDocument.get() : nullptr;
        // Only remembered here and reported further down, so that the trace objects are deleted on
        // the failure path too. It can be true only with a configuration, as traces are not
        // collected without one.
        noDocument = !traces.empty() && traceDocument == nullptr;
        for (QMXTrace* trace : traces) {
            // An id the document lacks leaves the cursor where it was: copy nothing then.
            if (traceDocument && traceDocument->SelectById(trace->id))
                traceDocument->CopyCurrentTo(out);
        }
    }
    // The collected trace objects belong to this method and must be deleted before any of the
    // returns below.
    QMXMain::DeleteObjects(traces);
    // The test cases name traces but no traces.xml holds them: an empty export would look like a
    // configuration without test cases.
    if (noDocument)
        return fail("the traces of the test cases cannot be read ('" + configuration->FilePath("traces.xml") +
                    "' is missing); run the test generation again");
    // A bare file name has an empty folder part; there is nothing to create then.
    const std::string folder = qmxwin::path_folder(path);
    if (!folder.empty() && !IsFolderPath(folder) && !CreateFolderPath(folder))
        return fail("the file '" + path + "' cannot be written: its folder '" + folder + "' cannot be created");
    // The file is tried before the document is written: a target that cannot be written is a
    // failure to report, not a question to ask.
    if (!QMXMain::CanWriteWithoutAsking(path))
        return fail("the file '" + path + "' cannot be written");
    // Has to come before Save for the written document to name its DTD.
    out.SetDTDName(dtd);
    if (!out.Save(path))
        return fail("the file '" + path + "' cannot be written");
    // The result covers the XML document alone; the outcome of this copy does not change it.
    qmxwin::file_copy(qmxwin::path_join(GetQMXApp()->GetInstallDir(), "config", "traces.dtd"), dtd);
    return true;
}

// ---- The legacy settings file ----

namespace {

// Compares only the length of the word and ignores what follows it. The size test is needed
// because compare throws for a column beyond the end of the line.
bool WordAt(const std::string& line, std::size_t column, const char* word) {
    return line.size() >= column &&
           line.compare(column, std::char_traits<char>::length(word), word) == 0;
}

}  // namespace

// Reads the settings first and the test cases afterwards. Lines outside a known section are
// skipped, and the statistics are updated only if every test case loads.
bool QMXConfiguration::Load() {
    if (!GetQMXApp()->GetQMXMain())
        return false;
    const std::string path = FilePath("ConfDef.QMX");
    auto report = [&path](int id) {
        ShowOrLogError(LoadMessage(id, "", "", "", path), "QMXConfiguration", "Load", 0,
                       "QMXConfiguration");
    };
    std::FILE* file = qmxwin::file_open(path, "r");
    if (!file) {
        report(25601);
        return false;
    }
    // Closes the file on each way out, including the early returns for a wrong first line or a
    // test case that fails to load.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};

    std::string line;
    if (!ReadFileLine(file, line) || !line.starts_with("QMX_CONFIGURATION")) {
        report(25602);
        return false;
    }
    // The end of the file ends every section as "END" would.
    while (ReadFileLine(file, line)) {
        // This marker may stand anywhere in the line, while the others must begin it.
        if (line.find("HEADER_BEGIN") != std::string::npos) {
            while (ReadFileLine(file, line) && !line.starts_with("HEADER_END"))
                ReadHeaderLine(line);
        } else if (line.starts_with("DATA_BEGIN")) {
            // The file is passed along because a data section consumes its own lines up to its end
            // marker; this loop then continues behind it.
            while (ReadFileLine(file, line) && !line.starts_with("DATA_END"))
                ReadDataLine(line, file);
        } else if (line.starts_with("END")) {
            break;
        }
    }
    std::vector<QMXTestCase*> testCases;
    GetTestCases(testCases);
    for (QMXTestCase* testCase : testCases) {
        if (!testCase->Load())
            return false;
    }
    UpdateStatistics();
    return true;
}

// A value follows its keyword directly, so each column equals the keyword's length: "DELSDSTRUE"
// has its value at column 6. Most switches change a field only for one word and leave it as it is
// otherwise; INHERITEDOPS and MECOVERAGE assign true or false either way.
void QMXConfiguration::ReadHeaderLine(const std::string& line) {
    if (line.starts_with("TIMEOUT")) {
        const std::string value = line.substr(7);
        unsigned minutes = 0, seconds = 0;
        // "5:30" sets 5 minutes and 30 seconds, "5:" sets the minutes and keeps the seconds, and
        // ":30" changes neither. Without a colon, "5" sets 5 minutes and resets the seconds to 0.
        if (value.find(':') != std::string::npos) {
            const int n = std::sscanf(value.c_str(), "%u:%u", &minutes, &seconds);
            if (n >= 1)
                timeoutMinutes = minutes;
            if (n == 2)
                timeoutSeconds = seconds;
        } else if (std::sscanf(value.c_str(), "%u", &minutes) == 1) {
            timeoutMinutes = minutes;
            timeoutSeconds = 0;
        }
    } else if (line.starts_with("INHERITEDOPS")) {
        SHOW_INHERITED_OPS = WordAt(line, 12, "TRUE");
    } else if (line.starts_with("DELSDS")) {
        if (WordAt(line, 6, "TRUE"))
            DELSDS = true;
    } else if (line.starts_with("RECORDMULTIPLECOVERAGE")) {
        if (WordAt(line, 22, "TRUE"))
            RECORD_MULTIPLE_COVERAGE = true;
    } else if (line.starts_with("EXACTMODELTIMERS")) {
        if (WordAt(line, 16, "TRUE"))
            EXACT_MODEL_TIMERS = true;
    } else if (line.starts_with("MINIMIZEEXPORT")) {
        if (WordAt(line, 14, "FALSE"))
            MINIMIZE_EXPORT = false;
    } else if (line.starts_with("ADDDEPENDENCIESTOREQS")) {
        if (WordAt(line, 21, "TRUE"))
            ADD_DEPENDENCIES_TO_REQS = true;
    } else if (line.starts_with("PKGFORSDEXPORT")) {
        const std::string value = line.substr(14);
        // A name equal to the default is not stored, so the field keeps the value it had.
        if (value != GetDefaultSDExportPackage())
            PKG_FOR_SD_EXPORT = value;
    } else if (line.starts_with("TESTINSTANCES")) {
        if (WordAt(line, 13, "TRUE"))
            TEST_INSTANCES = true;
    } else if (line.starts_with("CODECOVERAGE")) {
        if (WordAt(line, 12, "TRUE"))
            CODE_COVERAGE = true;
    } else if (line.starts_with("MECOVERAGE")) {
        ME_COVERAGE = WordAt(line, 10, "TRUE");
    } else if (line.starts_with("FLATVIEW")) {
        if (WordAt(line, 8, "TRUE"))
            FLAT_VIEW = true;
    } else if (line.starts_with("SHOWSTATEMENTS")) {
        if (WordAt(line, 14, "TRUE"))
            SHOW_STM = true;
    }
}

void QMXConfiguration::ReadDataLine(const std::string& line, std::FILE* file) {
    if (line.starts_with("ININTERFACE_BEGIN")) {
        LoadInterface(true, file, *providedInterface);
    } else if (line.starts_with("OUTINTERFACE_BEGIN")) {
        LoadInterface(false, file, *requiredInterface);
    } else if (line.starts_with("COVGOAL_BEGIN")) {
        std::string key, text;
        // Entries come as pairs of lines, key then text. A key without a following text, at the
        // end of the file, is dropped.
        while (ReadFileLine(file, key) && !key.starts_with("COVGOAL_END")) {
            if (!ReadFileLine(file, text))
                break;
            std::string rest = key;
            // The text line has been read by now, so skipping an entry keeps the following pairs
            // aligned.
            const std::string kind = SplitAtFirst(rest, "|");
            // Goals of operations, states and transitions are selected per class today.
            if (kind == "Operation" || kind == "State" || kind == "Transition")
                continue;
            (*goalSelection)[key] = EqualsNoCase(text, "any") ? std::string("*") : text;
        }
    } else if (line.starts_with("DESCRIPTION_BEGIN")) {
        // Pieces keep their line ends, so a line longer than a piece comes back whole.
        DESCRIPTION.clear();
        // One piece holds up to 299 characters and the terminator; longer lines arrive in several
        // pieces.
        char piece[300];
        while (std::fgets(piece, sizeof piece, file) && !std::string_view(piece).starts_with("DESCRIPTION_END")) {
            DESCRIPTION += piece;
            // Tests the collected text and not the piece, so a line end split between two pieces
            // is found too. Erasing one character at size - 2 removes the carriage return:
            // "ab\r\n" becomes "ab\n".
            if (DESCRIPTION.ends_with("\r\n"))
                DESCRIPTION.erase(DESCRIPTION.size() - 2, 1);
        }
        // Removes just the line end before the end marker; blank lines at the end of the
        // description lose only one.
        if (!DESCRIPTION.empty() && DESCRIPTION.back() == '\n')
            DESCRIPTION.pop_back();
    }
}
