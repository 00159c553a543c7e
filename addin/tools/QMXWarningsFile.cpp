// Filtering of the C++ tools' Warnings.QMX.
#include "QMXWarningsFile.h"

#include "CPPExtern.h"
#include "QMXFileUtil.h"
#include "QMXTextUtil.h"
#include "win_path.h"

#include <cctype>

namespace {

// The line without leading and trailing white space, in lower case: what every test looks at.
std::string TestForm(const std::string& line) { return Lower(Trim(line)); }

// False means that the file did not open; the results of writing and closing are not passed on.
bool WriteWhole(const std::string& path, const std::string& text) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, true, 3);
    if (!file)
        return false;
    file->WriteString(text);
    file->Close();
    return true;
}

// The state is set mostly by a block's first line: one holding " failure:" makes a failure block,
// another an ordinary one, in which a later " failure:" changes nothing. A line starting with
// "abstraction" switches the state anywhere in a block.
enum BlockState { kBlockStart = 0, kOrdinary = 1, kFailure = 2, kAbstraction = 3 };

}  // namespace

void ParseWarningsFileAt(const std::string& warnings, const std::string& abstractions) {
    std::unique_ptr<QMXTextFile> in = OpenStdioFileForAppending(warnings, true, 3);
    if (!in)
        return;
    // The file was opened for appending, so reading has to be moved to its start.
    in->SeekToBegin();
    std::string filtered, abstracted, previous, line;
    int state = kBlockStart;
    while (in->ReadString(line)) {
        const std::string form = TestForm(line);
        if (form.rfind("abstraction", 0) == 0) {
            state = kAbstraction;
            abstracted += line + "\n";
        } else if (state == kAbstraction) {
            // This runs before the empty line resets the state, so the separator goes to the
            // abstractions together with its block.
            abstracted += line + "\n";
        }
        if (form.empty()) {
            if (state == kFailure)
                filtered += "\n\n";
            state = kBlockStart;
        } else if (form.find(" failure:") != std::string::npos) {
            if (state == kBlockStart) {
                state = kFailure;
                filtered += line + "\n";
            } else if (state == kFailure) {
                filtered += line + "\n";
            }
        } else {
            if (state == kBlockStart)
                state = kOrdinary;
            else if (state == kFailure)
                filtered += line + "\n";
        }
        // Tested in every state, abstraction blocks included. For "in f()" followed by "Error: x"
        // in an ordinary block, both lines are kept, since the test form is lower case.
        if (form.find("error:") != std::string::npos)
            filtered += previous + "\n" + line + "\n";
        previous = line;
    }
    // The same path is rewritten next, so the reader is closed first; the results were held in
    // memory until now. The abstractions are written only if the warnings file could be reopened.
    in->Close();
    in.reset();
    if (WriteWhole(warnings, filtered))
        WriteWhole(abstractions, abstracted);
}

void ExtractWarningsFileErrorsAt(const std::string& warnings, const std::string& errors) {
    std::unique_ptr<QMXTextFile> in = OpenStdioFileForAppending(warnings, true, 3);
    if (!in)
        return;
    in->SeekToBegin();
    std::string out, line;
    bool inBlock = false;
    while (in->ReadString(line)) {
        const std::string form = TestForm(line);
        if (form.empty()) {
            if (inBlock)
                out += "\n";
            inBlock = false;
            continue;
        }
        // Copying starts at the first matching line, wherever it stands in the block: of "note",
        // "a.cpp: error: b", "^" the last two are copied. The following empty line ends it.
        if (!inBlock && form.find(": error:") != std::string::npos)
            inBlock = true;
        if (inBlock)
            out += line + "\n";
    }
    in->Close();
    in.reset();
    // Written even when nothing matched, so that errors from an earlier call do not stay behind.
    WriteWhole(errors, out);
}

void ParseWarningsFile() {
    const std::string folder = CPPExtern::GetWorkingFolder();
    ParseWarningsFileAt(qmxwin::path_join(folder, "Warnings.QMX"),
                        qmxwin::path_join(folder, "abstractions.txt"));
}

void ExtractWarningsFileErrors() {
    const std::string warnings = qmxwin::path_join(CPPExtern::GetWorkingFolder(), "Warnings.QMX");
    ExtractWarningsFileErrorsAt(warnings, warnings + "_tmp");
}
