// The annotation of a run's sources: the object, the rewriting of one file, the driver over all
// sources, the constructors, the main file, the package sources and Fullmodel.cpp.
#include "CPPCode.h"
#include "CPPGoals_internal.h"

#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "win_file.h"

#include <algorithm>

using namespace qmxgoals;

// Rewrites a generated C++ source tree in place so that a run can be observed: constructors report
// their object, the main file also starts the event loop, and lines matching a known element get
// marker code. annotateSources drives it, and the source edits in this file go through Rewrite,
// which hands each line to a callback and can roll the file back. Callbacks add text without
// adding line breaks, so line numbers hold from one pass to the next. Static definitions collect
// in prefix_ during the passes and reach Fullmodel.cpp only at the end, so mergeFullmodel must run
// last.
CPPCode::CPPCode(CPPGoalMap* goals, CPPCodeLineMap* codeLines, CPPCodeLineMap* lastConditions)
    : goals_(goals), codeLines_(codeLines), lastConditions_(lastConditions) {}

CPPCode::~CPPCode() = default;

// Hands out a copy, so the caller may change or keep the list without touching the entries that
// later passes still append.
std::unique_ptr<std::vector<std::string>> CPPCode::GetStatementList() const {
    return std::make_unique<std::vector<std::string>>(statements_);
}

std::unique_ptr<CPPElementMap> CPPCode::GetElementMap() const {
    return std::make_unique<CPPElementMap>(elementMap_);
}

std::unique_ptr<std::vector<std::string>> CPPCode::GetElementKeys() const {
    auto keys = std::make_unique<std::vector<std::string>>();
    keys->reserve(elementMap_.size());
    for (const auto& entry : elementMap_)
        keys->push_back(entry.first);
    return keys;
}

// ---- Paths ---------------------------------------------------------------------------------------

bool CPPCode::IsInsideSourceFolder(const std::string& name) {
    // An empty name is refused along with rooted ones, because joined to the source folder it
    // would name the folder itself.
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.starts_with("../") || name.starts_with("..\\"))
        return false;
    if (name.size() >= 3 && name[1] == ':' && (name[2] == '/' || name[2] == '\\'))
        return false;
    // A relative name may still climb out ("sub/../../x.cpp").
    int depth = 0;
    // Depth counts the folders entered so far, and dropping below zero means the path has left the
    // source folder. For "sub/../../x.cpp" it goes 1, 0, -1 and the name is refused, while
    // "sub/../x.cpp" goes 1, 0, 1 and passes.
    std::string rest = NormalizePathSeparators(name, "/");
    while (!rest.empty()) {
        const std::string segment = SplitAtFirst(rest, "/");
        if (segment == "..") {
            if (--depth < 0)
                return false;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
    }
    return true;
}

std::string CPPCode::SourceFolder() {
    // The default is worked out only when annotateSources was given no folder, then kept for later
    // calls. Project "Demo" gives "Demo_QMX.tmp/src/" directly after the project directory.
    if (sourceFolder_.empty()) {
        sourceFolder_ = GetQMXApp()->GetProjectDir() + Facade().GetProjectName() + "_QMX.tmp/src/";
    }
    return sourceFolder_;
}

// Only joins the two parts; callers check the name with IsInsideSourceFolder first.
std::string CPPCode::SourcePath(const std::string& name) {
    return SourceFolder() + NormalizePathSeparators(name, "/");
}

// ---- Rewriting one file --------------------------------------------------------------------------

void CPPCode::Report(int id, const std::string& etc, const std::string& foo, const char* function,
                     int line) {
    AddMessageToLog(CreateLogMessage(LoadMessage(id, "", "", "", etc, foo), MessageSeverity::ERROR,
                                     MessageCriticality::HIGH, "CPPCode", function, line, __FILE__,
                                     MessageVisibility::USER, 0));
}

// Moves the original aside to a ".tmp" copy, then streams that copy line by line through writer
// into a new file under the old name. The writer receives the 1-based line number and must supply
// its own line endings, since text is written exactly as built. Returns true only when every write
// and the close succeeded.
bool CPPCode::Rewrite(const std::string& file, const char* function,
                      const std::function<void()>& opened, const LineWriter& writer) {
    const std::string copy = file + ".tmp";
    // A copy left by an interrupted run would otherwise occupy the name the rename needs.
    if (PathExists(copy))
        qmxwin::file_remove(copy);
    if (qmxwin::file_rename(file, copy) != 0) {
        Report(25801, file, copy, function, __LINE__);
        return false;
    }
    // From here on a failure moves the copy back, so the source is never lost.
    auto restore = [&] {
        // The partly written file has to go first so that the copy can take its name back.
        qmxwin::file_remove(file);
        qmxwin::file_rename(copy, file);
    };
    std::unique_ptr<QMXTextFile> in = OpenStdioFileForReading(copy, false, 3);
    if (!in) {
        Report(25802, copy, "", function, __LINE__);
        restore();
        return false;
    }
    std::unique_ptr<QMXTextFile> out = OpenStdioFileForWriting(file, false, 3);
    if (!out) {
        // The reader holds the copy open, so it is closed before restore renames that file.
        in.reset();
        restore();
        return false;
    }
    // Runs only once both files are open, so a side effect such as annotatePackage's static
    // definition is not recorded for a file that could not be opened.
    if (opened)
        opened();
    std::string line, text;
    bool written = true;
    for (int number = 1; in->ReadString(line); ++number) {
        text.clear();
        writer(number, line, text);
        // The write stands before "&& written" so that it still runs after an earlier failure; one
        // failed line is enough to make the whole rewrite roll back.
        written = out->WriteString(text) && written;
    }
    in.reset();
    // Buffered text may fail only when it is flushed, so the result of the close counts as well.
    written = out->Close() && written;
    out.reset();
    if (!written) {
        restore();
        return false;
    }
    qmxwin::file_remove(copy);
    return true;
}

// ---- Goal markers --------------------------------------------------------------------------------

bool CPPCode::MarkerCode(const std::string& elementKey, std::string& code) const {
    // A key without code returns false and leaves the output string as it was, which callers take
    // as "nothing to insert here".
    auto found = codeLines_->find(elementKey);
    if (found == codeLines_->end())
        return false;
    code = found->second;
    // Marker code is flattened to a single line so that the lines after it keep their numbers.
    ReplaceAll(code, "\n", " ");
    return true;
}

// Goes from element key to goal key through lastConditions_, then to the goal itself. An element
// with no condition, or a condition with no goal, is passed over silently.
void CPPCode::Activate(const std::string& elementKey) {
    auto condition = lastConditions_->find(elementKey);
    if (condition == lastConditions_->end())
        return;
    auto goal = goals_->find(condition->second);
    if (goal != goals_->end() && goal->second != nullptr)
        goal->second->active = true;
}

// ---- The whole annotation ------------------------------------------------------------------------

bool CPPCode::annotateSources(QMXConfiguration* configuration, const std::string& sourceFolder) {
    sourceFolder_ = NormalizePathSeparators(sourceFolder, "/");
    if (!sourceFolder_.empty() && sourceFolder_.back() != '/')
        sourceFolder_ += "/";
    // Constructors come first because their recorded line numbers are matched against the files.
    annotateAllCtors(configuration);
    modify_main_file(configuration);
    annotatedFiles_.clear();
    prefix_.clear();

    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, false);
    for (CppClass* classEntity : classes) {
        if (classEntity == nullptr || !classEntity->inModelCode)
            continue;
        annotateClass(true, classEntity, configuration);
        annotateClass(false, classEntity, configuration);
    }

    QMX2RhapsodyInterface& facade = Facade();
    std::vector<CppEventReception*> receptions;
    configuration->GetModelEventReceptions(receptions);
    std::unordered_set<std::string> handled;
    for (CppEventReception* reception : receptions) {
        if (reception == nullptr || !reception->inModelCode)
            continue;
        const RPModelElementPtr event = EventOf(facade, reception->GetModelElement());
        if (!event)
            continue;
        const std::string file = reception->GetSourceFileName(true);
        const RPModelElementPtr package = RPQuery<IRPModelElement>(facade.GetOwningPackage(event));
        if (!package || !IsInsideSourceFolder(file))
            continue;
        const std::string packagePath = facade.GetFullPathName(package);
        // One file and package pair is handled once, however many receptions lead to it; a second
        // pass would insert the markers again and define the same static variable twice.
        if (handled.insert(file + "||" + packagePath).second)
            annotatePackage(SourcePath(file), packagePath);
    }
    // The result reflects the Fullmodel.cpp merge alone; a source that could not be rewritten does
    // not stop the run.
    return mergeFullmodel();
}

// Groups constructor lines by file before writing, so each file is rewritten once however many
// constructors it holds. The separate files vector keeps a stable order, which the unordered map
// would not give.
bool CPPCode::annotateAllCtors(QMXConfiguration* configuration) {
    // file -> its constructor lines, files in the order they were met.
    std::vector<std::string> files;
    std::unordered_map<std::string, std::unordered_set<std::string>> constructorLines;
    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, false);
    for (CppClass* classEntity : classes) {
        if (classEntity == nullptr || !classEntity->inModelCode)
            continue;
        std::vector<CppRoutine*> routines;
        configuration->GetRoutines(routines, classEntity->GetKey(), 0, false);
        for (CppRoutine* routine : routines) {
            if (routine == nullptr || !routine->isConstructor)
                continue;
            const std::string file = routine->GetSourceFileName(false);
            auto [entry, added] = constructorLines.try_emplace(file);
            if (added)
                files.push_back(file);
            entry->second.insert(routine->line);
        }
    }
    bool allWritten = true;
    for (const std::string& name : files) {
        if (!IsInsideSourceFolder(name))
            continue;
        const std::unordered_set<std::string>& lines = constructorLines[name];
        bool externWritten = false;
        bool pending = false;
        const bool ok = Rewrite(SourcePath(name), "annotateAllCtors", nullptr,
                                [&](int number, const std::string& line, std::string& out) {
            // The declaration goes in front of the first line without a '#', on that same line, so
            // it neither breaks a preprocessor directive nor shifts the numbering.
            if (!externWritten && line.find('#') == std::string::npos) {
                out += "extern void omvex_checkInterfaceAdd(void*); ";
                externWritten = true;
            }
            out += line;
            out += "\n";
            if (lines.count(IntToString(number)) != 0)
                pending = true;
            if (pending && line.find('{') != std::string::npos) {
                out += "\tomvex_checkInterfaceAdd(this); ";
                pending = false;
            }
        });
        // A file that cannot be rewritten stays whole; the others are still annotated.
        allWritten = ok && allWritten;
    }
    return allWritten;
}

bool CPPCode::modify_main_file(QMXConfiguration* configuration) {
    const RPConfigurationPtr rhapsodyConfiguration = configuration->GetRhapsodyConfiguration();
    if (!rhapsodyConfiguration)
        return false;
    const std::string file =
        SourceFolder() + Facade().GetMainFileName(rhapsodyConfiguration) + ".cpp";
    static const std::string kStart = "OXF::start(TRUE);om_threadenv->Execute();";
    return Rewrite(file, "modify_main_file", nullptr,
                   [](int, const std::string& line, std::string& out) {
        out = line;
        // The replacement itself contains "OXF::start(TRUE);", so the two cases must exclude each
        // other; running both would append the Execute call twice.
        if (out.find("OXF::start();") != std::string::npos)
            ReplaceAll(out, "OXF::start();", kStart);
        else if (out.find("OXF::start(TRUE);") != std::string::npos)
            ReplaceAll(out, "OXF::start(TRUE);", kStart);
        out += "\n";
    });
}

bool CPPCode::annotatePackage(const std::string& file, const std::string& packagePath) {
    // Colons are not allowed in an identifier, so package "A::B" yields "static int
    // A__B_QMXRhapProperty = 0;" once the opened callback adds the rest.
    std::string variable = packagePath + "_QMXRhapProperty = ";
    std::replace(variable.begin(), variable.end(), ':', '_');
    static const std::string kMacro = "NOTIFY_EVENT_CONSTRUCTOR";
    return Rewrite(file, "annotatePackage",
                   [&] { prefix_ += "static int " + variable + "0;\n"; },
                   [&](int number, const std::string& line, std::string& out) {
        out = line + "\n";
        if (line.find(kMacro) == std::string::npos)
            return;
        std::string event;
        const std::size_t open = line.find(kMacro + "(");
        if (open != std::string::npos) {
            const std::size_t start = open + kMacro.size() + 1;
            // Takes the text up to the closing parenthesis: "NOTIFY_EVENT_CONSTRUCTOR(evGo)" gives
            // "evGo", and in package "A::B" the key "Event|A::B|evGo". Without a parenthesis on
            // the line, the name runs to its end.
            event = line.substr(start, line.find(')', start) - start);
        }
        const std::string key = "Event|" + packagePath + "|" + event;
        std::string code;
        if (!MarkerCode(key, code))
            return;
        out += code;
        // Recorded only when marker code was really inserted, as line number, file path and a
        // closing 1.
        statements_.push_back(IntToString(number) + "|" + file + "|1");
        Activate(key);
    });
}

bool CPPCode::mergeFullmodel() {
    std::unique_ptr<QMXTextFile> file =
        OpenStdioFileForAppending(SourceFolder() + "Fullmodel.cpp", true, 3);
    if (!file)
        return false;
    // The existing text is read completely into memory before anything is written, because the
    // collected definitions have to stand ahead of it.
    file->SeekToBegin();
    std::string kept, line;
    while (file->ReadString(line)) {
        kept += line;
        kept += "\n";
    }
    file->SeekToBegin();
    const bool written = file->WriteString(prefix_) && file->WriteString(kept);
    return file->Close() && written;
}
