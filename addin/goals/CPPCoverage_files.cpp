// The files of the source-annotation tool: the file list written for it, the condition list and
// the statement positions read back, and the source text of decisions and cases.
#include "CPPCoverage.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "SourceInterface.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string WithoutLeadingColons(const std::string& text) {
    const std::size_t first = text.find_first_not_of(':');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The text after the first cut characters ("" when it is not longer).
std::string Cut(const std::string& text, std::size_t cut) {
    return text.size() > cut ? text.substr(cut) : std::string();
}

bool StartsSection(const std::string& line) {
    return line.find("begin bool") != std::string::npos || line.find("begin routine") != std::string::npos ||
           line.find("begin switch") != std::string::npos;
}

// Reads one line of a tool file whole (a long expression must not shift the fields after it),
// without a leading comment marker ("//" or more '/'), leading and trailing white space. A single
// '/' stays: it begins an absolute path. False, with "", at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    if (file == nullptr) return false;
    int c = std::fgetc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) line += static_cast<char>(c);
    std::size_t begin = 0;
    while (begin < line.size() && line[begin] == '/') ++begin;
    if (begin == 1) begin = 0;
    while (begin < line.size() && IsBlank(line[begin])) ++begin;
    std::size_t end = line.size();
    while (end > begin && IsBlank(line[end - 1])) --end;
    line = line.substr(begin, end - begin);
    return true;
}

// The next count lines of a section, numbered from 1; missing lines read as "".
class Lines {
public:
    Lines(std::FILE* in, std::size_t count) : text_(count) {
        for (std::string& line : text_) ReadLine(in, line);
    }
    const std::string& operator[](std::size_t position) const { return text_[position - 1]; }
    // The number as atoi reads it, held within int.
    int Number(std::size_t position) const {
        const long long value = CPPCovMetaSet::DecimalValue(text_[position - 1]);
        return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    }

private:
    std::vector<std::string> text_;
};

}  // namespace

bool CPPCovBase::ReadToolLine(std::FILE* file, std::string& line) { return ReadLine(file, line); }

// ---- Scope lines ---------------------------------------------------------------------------------

void CPPCovBase::ParseScope(const std::string& scope, std::string& function, std::string& className,
                            std::string& nameSpace) {
    function.clear();
    className.clear();
    nameSpace.clear();
    std::size_t at = 0;
    while (at < scope.size()) {
        if (scope[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = scope.find(' ', at);
        if (end == std::string::npos) end = scope.size();
        const std::string item = scope.substr(at, end - at);
        at = end;
        // A letter, one separator and the name; each name goes in front of those read before, so
        // the innermost scope, listed first, ends up last.
        const std::string name = item.size() > 2 ? item.substr(2) : std::string();
        std::string* target = item[0] == 'f' ? &function : item[0] == 'c' ? &className
                                                         : item[0] == 'n' ? &nameSpace
                                                                          : nullptr;
        if (target != nullptr) *target = name + "::" + *target;
    }
    for (std::string* part : {&function, &className, &nameSpace})
        while (!part->empty() && part->back() == ':') part->pop_back();
}

// ---- Source text ---------------------------------------------------------------------------------

std::string CPPCovBase::ReadSourceText(const std::string& file, int firstLine, int firstColumn, int lastLine,
                                       bool caseMode) {
    // Lines are numbered from 1; a range that names none has no text (and leaves the cache as it
    // is, so that its line count stays true).
    if (firstLine < 1 || lastLine < firstLine) return "";
    if (cacheFile_ == nullptr || cacheName_ != file || cacheNextLine_ > firstLine) {
        CloseSourceCache();
        cacheFile_ = std::fopen(file.c_str(), "r");
        cacheNextLine_ = 1;
        if (cacheFile_ == nullptr) {
            cacheName_.clear();
            return "";
        }
        cacheName_ = file;
    }
    // The file ends where it ends: numbers beyond it read nothing (and never count past int).
    std::string line;
    bool pastEnd = false;
    while (cacheNextLine_ < firstLine && !pastEnd) {
        if (ReadLine(cacheFile_, line)) ++cacheNextLine_;
        else pastEnd = true;
    }
    if (!pastEnd) {
        // A column before the first (down to INT_MIN) starts at the first.
        for (long long skip = static_cast<long long>(firstColumn) - 1; skip > 0; --skip) {
            const int c = std::fgetc(cacheFile_);
            if (c == EOF) break;
            if (c == '\n') {
                // The column lies beyond the line's end: the rest of the line is empty.
                std::ungetc(c, cacheFile_);
                break;
            }
        }
    }
    std::string joined;
    for (long long number = firstLine; number <= lastLine && !pastEnd; ++number) {
        if (ReadLine(cacheFile_, line)) {
            joined += line;
            ++cacheNextLine_;
        } else {
            pastEnd = true;
        }
    }
    if (pastEnd) {
        line.clear();
        Warn(file, firstLine,
             "the lines " + std::to_string(firstLine) + " to " + std::to_string(lastLine) +
                 " run past the end of the file (" + std::to_string(cacheNextLine_ - 1) + " lines)");
    }

    if (caseMode) {
        std::string text = line;
        const std::size_t keyword = text.find("case ");
        if (keyword != std::string::npos) text = text.substr(keyword + 5);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != ':') continue;
            if (i + 1 < text.size() && text[i + 1] == ':') {
                ++i;
                continue;
            }
            return text.substr(0, i);
        }
        return text;
    }
    int depth = 0;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '(') ++depth;
        else if (joined[i] == ')' && --depth < 0) return joined.substr(0, i);
    }
    return joined;
}

// ---- Condition list ------------------------------------------------------------------------------

bool CPPCovBase::KeepsSet(const CPPCovMetaSet& set, bool keepClassless) const {
    const std::string qualified = set.GetQualifiedClass();
    const bool annotated =
        useAnnotationKeys_ &&
        annotationKeys_.count(set.file + "|" + qualified + "|" + std::to_string(set.line)) != 0;
    if (!annotated && files_.Drops(set.file)) return false;
    if (classes_.exclude && classes_.Contains(qualified)) return false;
    if (classes_.include && !classes_.Contains(qualified) && !(qualified.empty() && keepClassless)) return false;
    if (!annotated && namespaces_.Drops(set.nameSpace)) return false;
    if (!annotated && functions_.Drops(WithoutLeadingColons(qualified + "::" + set.function))) return false;
    return true;
}

std::unique_ptr<CPPCovMetaSet> CPPCovBase::ReadBoolSection(std::FILE* in, std::string& pending) {
    // The numbered lines follow "start:". A section without it ends where the next section begins
    // (or at the end of the file) and yields nothing, so the sections after it are still read.
    std::string line;
    for (;;) {
        if (!ReadLine(in, line)) return nullptr;
        if (line == "start:") break;
        if (StartsSection(line)) {
            pending = line;
            return nullptr;
        }
    }
    const Lines lines(in, 16);
    std::string function;
    std::string className;
    std::string nameSpace;
    ParseScope(lines[13], function, className, nameSpace);
    const std::string realExpression =
        ReadSourceText(lines[1], lines.Number(2), lines.Number(3), lines.Number(10), false);
    return std::make_unique<CPPCovBoolSet>(Cut(lines[14], goalCut_), Cut(lines[15], goalCut_), lines[1],
                                           lines.Number(2), className, function, nameSpace, realExpression,
                                           lines[12]);
}

std::unique_ptr<CPPCovMetaSet> CPPCovBase::ReadRoutineSection(std::FILE* in) {
    const Lines lines(in, 6);
    std::string function;
    std::string className;
    std::string nameSpace;
    ParseScope(lines[5], function, className, nameSpace);
    // The constructor marks a goal number out of range as the set's problem.
    return std::make_unique<CPPCovOperation>(Cut(lines[6], goalCut_), lines[1], className, function, nameSpace,
                                             lines.Number(2), lines[4]);
}

std::unique_ptr<CPPCovMetaSet> CPPCovBase::ReadSwitchSection(std::FILE* in, std::string& pending) {
    const Lines head(in, 8);
    const std::string file = head[2];
    const std::string variable = ReadSourceText(file, head.Number(3), head.Number(4), head.Number(7), false);
    std::unique_ptr<CPPCovSwitchSet> set;
    std::string line;
    // Case records: a heading line and five lines each, up to "end switch".
    while (ReadLine(in, line) && !line.starts_with("end switch")) {
        if (StartsSection(line)) {
            pending = line;
            break;
        }
        const Lines record(in, 5);
        if (!set) {
            std::string function;
            std::string className;
            std::string nameSpace;
            ParseScope(record[4], function, className, nameSpace);
            set = std::make_unique<CPPCovSwitchSet>(file, className, function, nameSpace, head.Number(7),
                                                    variable, record[3]);
        }
        const int caseLine = record.Number(1);
        const std::string label = ReadSourceText(file, caseLine, 1, caseLine, true);
        const std::string goalText = Cut(record[5], goalCut_);
        const long long goal = CPPCovMetaSet::DecimalValue(goalText);
        if (!CPPCovMetaSet::IsGoalNumber(goal)) {
            if (set->problem.empty()) set->problem = "the case goal number " + goalText + " is out of range";
            continue;
        }
        set->AddCase(static_cast<int>(goal), caseLine, label);
    }
    return set;
}

bool CPPCovBase::ReadConditionList(const std::string& path, bool keepClassless) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return false;
    CloseSourceCache();
    cacheName_.clear();
    readWarnings_.clear();

    std::string line;
    std::string pending;
    for (;;) {
        if (!pending.empty()) {
            line.swap(pending);
            pending.clear();
        } else if (!ReadLine(in, line)) {
            break;
        }
        std::unique_ptr<CPPCovMetaSet> set;
        if (boolSections_ && line.find("begin bool") != std::string::npos) {
            set = ReadBoolSection(in, pending);
        } else if (routineSections_ && line.find("begin routine") != std::string::npos) {
            set = ReadRoutineSection(in);
        } else if (switchSections_ && line.find("begin switch") != std::string::npos) {
            set = ReadSwitchSection(in, pending);
        } else {
            continue;
        }
        if (set && KeepsSet(*set, keepClassless)) AddSet(std::move(set));
    }
    std::fclose(in);
    CloseSourceCache();
    cacheName_.clear();
    return true;
}

// ---- File list -----------------------------------------------------------------------------------

void CPPCoverage::WriteFileList(const std::vector<CppClass*>& classes, const std::vector<CppEntity*>& entities,
                                bool allClasses) {
    std::unique_ptr<QMXTextFile> out = OpenStdioFileForWriting(workingFolder_ + "/brasken.filelist.txt", false, 3);
    if (!out) return;
    const std::string sourceFolder = workingFolder_ + "/src/";
    std::vector<std::string> classList;
    std::vector<std::string> hooks;
    for (CppClass* entity : classes) {
        if (entity == nullptr) continue;
        const bool selected = !configuration_->GetGoalSelection("OperationStateTransition|" + entity->GetKey()).empty();
        if (!(selected || allClasses) || !entity->inModelCode) continue;
        const std::string name = WithoutLeadingColons(entity->GetName());
        classList.push_back(name);
        hooks.push_back(name + "::QMX_consumeEvent");
        hooks.push_back(name + "::QMX_receiveEvent");
        hooks.push_back(name + "::QMX_cancelTimeout");
        out->WriteString(sourceFolder + entity->GetSourceFileName(false) + "\n");
        out->WriteString(sourceFolder + entity->GetSourceFileName(true) + "\n");
        codeCoverage_ = true;
    }
    for (CppEntity* entity : entities)
        if (entity != nullptr) out->WriteString(sourceFolder + entity->GetSourceFileName(false) + "\n");
    SetClassIncludeList(classList);
    SetFunctionExcludeList(hooks);
    out->Close();
}

// ---- Statement positions -------------------------------------------------------------------------

void CPPCoverage::ReadStatementPositions(const CPPCovElementMap* elementMap) {
    std::unique_ptr<QMXTextFile> in =
        OpenStdioFileForReading(workingFolder_ + "/brasken.stmPositions.txt", false, 3);
    if (!in) return;
    statementGoalCount_ = 0;
    openStatements_.clear();
    QMX2RhapsodyInterface* facade = GetProjectFacade();

    std::string first;
    while (in->ReadString(first)) {
        std::string fields[6];
        fields[0] = first;
        for (int i = 1; i < 6; ++i)
            if (!in->ReadString(fields[i])) fields[i].clear();
        for (std::string& field : fields) field = Cut(field, 3);
        const std::string& file = fields[0];
        const std::string& routineKey = fields[1];
        const std::string& line = fields[3];
        const std::string& mark = fields[5];
        std::string function;
        std::string className;
        std::string nameSpace;
        ParseScope(fields[2], function, className, nameSpace);

        // The annotation's keys name the class alone; the class and function lists name it with its
        // namespace, as for the sets of the condition list.
        const std::string elementKey = file + "|" + className + "|" + line;
        const std::string qualified = nameSpace.empty() ? className : nameSpace + "::" + className;
        const bool annotated = useAnnotationKeys_ && annotationKeys_.count(elementKey) != 0;
        if (!annotated && files_.Drops(file)) continue;
        if (classes_.Drops(qualified)) continue;
        if (!annotated && namespaces_.Drops(nameSpace)) continue;
        if (!annotated && functions_.Drops(WithoutLeadingColons(qualified + "::" + function))) continue;

        std::string context = "GlobalFunction";
        if (CppRoutine* routine = configuration_ != nullptr ? configuration_->FindRoutine(routineKey) : nullptr) {
            context = routine->GetKey();
            if (annotated) {
                CppClass* owner = routine->ownerClass;
                RPModelElementPtr classElement = owner != nullptr ? owner->GetModelElement() : nullptr;
                if (!classElement || facade == nullptr) continue;
                std::string path = facade->GetElementKey(classElement);
                const std::size_t bar = path.find('|');
                path = bar == std::string::npos ? std::string() : path.substr(bar + 1);
                std::string value;
                if (elementMap != nullptr) {
                    const auto found = elementMap->find(elementKey);
                    if (found != elementMap->end()) value = found->second;
                }
                const std::size_t split = value.find('|');
                const std::string metaclass = value.substr(0, split);
                const std::string rest = split == std::string::npos ? std::string() : value.substr(split + 1);
                context = metaclass + "|" + path + "|" + rest;
                if (!facade->FindElementByKey(context)) continue;
            }
        }
        ++statementGoalCount_;
        openStatements_[line + "|" + file + "|" + mark] = context;
    }
    in->Close();
}
