// The Cygwin compiler probes: the Cygwin path line of the host framework, the compiler's version,
// its predefined macro table and its system include folders.
//
// Every probe is a small script in the working folder whose first line is the Cygwin path line
// (a line of the host framework's own start-up script). The compile command, a model property, is
// split at blanks into words and each word is quoted, so that the property names a program and its
// arguments and nothing else. The compiler's folder list is converted a line at a time, each line
// (without the one blank the compiler puts before it) one argument of cygpath: a folder may hold
// blanks, quotes or backslashes.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "ui_system.h"
#include "win_naming.h"
#include "win_path.h"

#include <cctype>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>

using namespace cppextern;

namespace {

constexpr const char* kCompileCommand = "CPP_CG.Cygwin.CompileCommand";

// Runs the probe script; a script that did not run is logged, unless the application's stop kept it
// from running or ended it (nothing failed then).
bool RunProbe(const std::string& script, const char* function, int line) {
    errno = 0;
    if (CPPExtern::RunAndWait(script) != 0) return true;
    if (!CPPExtern::EndedByStop(errno))
        LogError(LoadMessage(25844, "", "", "", script), function, line);
    return false;
}

std::mutex g_textMutex;
std::string g_cygwinPath;
std::string g_gccVersion;

// The first line of at most limit-1 characters, with its line end (CR LF read as LF); false at the
// end of the file.
bool ReadPiece(std::FILE* file, std::string& piece, int limit) {
    std::string buffer(static_cast<std::size_t>(limit), '\0');
    if (std::fgets(buffer.data(), limit, file) == nullptr) return false;
    piece.assign(buffer.c_str());
    if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "\r\n") == 0) piece.replace(piece.size() - 2, 2, "\n");
    return true;
}

// The Cygwin path text of one line, or "" when the line gives none.
std::string PathAssignmentOf(const std::string& line) {
    std::size_t pos = line.find("PATH=");
    if (pos == std::string::npos) pos = line.find("Path");
    if (pos == std::string::npos) pos = line.find("path");
    if (pos == std::string::npos || pos == 1) return std::string();
    if (pos == 0) return line;
    const char before = line[pos - 1];
    return before == ' ' || before == '\t' ? line.substr(pos) : std::string();
}

// The compile command's words; "" (message 25851) when it has none.
std::vector<std::string> CompileWords(const CPPExtern::Configuration& configuration, const char* function, int line) {
    std::vector<std::string> words = CPPExtern::SplitWords(Property(configuration, kCompileCommand));
    if (words.empty()) LogError(LoadMessage(25851, "", "", "", kCompileCommand), function, line);
    return words;
}

}  // namespace

namespace cppextern {

std::string CygwinPathLine() {
    std::string line = CPPExtern::GetCygwinPathText();
    if (!line.empty() && line.back() != '\n') line += '\n';
    return line;
}

}  // namespace cppextern

std::string CPPExtern::GetCygwinPathText() {
    std::lock_guard<std::mutex> lock(g_textMutex);
    return g_cygwinPath;
}

void CPPExtern::SetCygwinPathText(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_cygwinPath = text;
}

std::string CPPExtern::GetGccVersion() {
    std::lock_guard<std::mutex> lock(g_textMutex);
    return g_gccVersion;
}

void CPPExtern::SetGccVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_gccVersion = version;
}

std::string CPPExtern::getCygwinPath() {
    const std::string path = GetFrameworkRoot() + "/etc/" + qmxwin::script_name("cygwinrun.bat");
    UniqueFile file(FOpenForReading(path, false, 3));
    std::string answer;
    if (file) {
        std::string line;
        while (answer.empty() && ReadPiece(file.get(), line, 1024)) answer = PathAssignmentOf(line);
    }
    if (answer.empty()) LogError(LoadMessage(25850), "getCygwinPath", __LINE__);
    return answer;
}

bool CPPExtern::evaluateGCCInformation(Configuration configuration) {
    const std::string path = getCygwinPath();
    SetCygwinPathText(path);
    if (path.empty()) return false;
    if (!evaluateGCCVersionNumber(configuration, false) ||
        (GetGccVersion().size() != 6 && !evaluateGCCVersionNumber(configuration, true))) {
        // After the application's stop the probe did not run or was ended: nothing failed.
        if (!qmxui::application_stop_requested())
            LogError(LoadMessage(25843), "evaluateGCCInformation", __LINE__);
        return false;
    }
    if (!createGnuPredefinedMacroTable(configuration)) {
        if (!qmxui::application_stop_requested())
            LogError(LoadMessage(25847), "evaluateGCCInformation", __LINE__);
        return false;
    }
    return true;
}

bool CPPExtern::evaluateGCCVersionNumber(Configuration configuration, bool full) {
    const std::string working = GetWorkingFolder();
    const std::string script =
        qmxwin::path_join(working, qmxwin::script_name(full ? "get_gnu_fversion.bat" : "get_gnu_version.bat"));
    const std::string result = qmxwin::path_join(working, full ? "get_fgnu_version.txt" : "get_gnu_version.txt");
    UniqueFile scriptFile(FOpenForWriting(script, false, 3));
    if (!scriptFile) return false;
    std::vector<std::string> words = CompileWords(configuration, "evaluateGCCVersionNumber", __LINE__);
    if (words.empty()) return false;
    words.push_back(full ? "-dumpfullversion" : "-dumpversion");
    if (!WriteAndClose(std::move(scriptFile),
                       CygwinPathLine() + ScriptLine(words) + " >" + QuoteWord(result) + " 2>&1\n"))
        return false;
    if (!RunProbe(script, "evaluateGCCVersionNumber", __LINE__)) return false;
    UniqueFile resultFile(FOpenForReading(result, false, 3));
    if (!resultFile) return false;
    std::string line;
    if (!ReadPiece(resultFile.get(), line, 100)) {
        LogError(LoadMessage(25846, "", "", "", result), "evaluateGCCVersionNumber", __LINE__);
        return false;
    }
    const std::string version = parseGCCVersion(line, full);
    if (version.empty()) {
        LogError(LoadMessage(25845, "", "", "", result), "evaluateGCCVersionNumber", __LINE__);
        return false;
    }
    SetGccVersion(version);
    return true;
}

std::string CPPExtern::parseGCCVersion(const std::string& text, bool full) {
    std::string answer;
    std::string token;
    auto take = [&]() {
        if (token.size() == 1)
            answer += "0" + token;
        else if (token.size() == 2)
            answer += token;
        else if (token.size() > 2)
            return false;
        token.clear();
        return true;
    };
    for (char c : text) {
        if (c == '.' || c == '\n' || c == '\r') {
            if (!take()) return std::string();
        } else {
            token += c;
        }
    }
    if (!take()) return std::string();
    for (char c : answer)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::string();
    if (full && answer.size() != 6) return std::string();
    return answer;
}

bool CPPExtern::createGnuPredefinedMacroTable(Configuration configuration) {
    const std::string working = GetWorkingFolder();
    const std::string lib = qmxwin::path_join(working, "lib");
    if (!CreateFolderPath(lib) || !IsFolderPath(lib)) {
        LogError(LoadMessage(25848, "", "", "", lib + "/"), "createGnuPredefinedMacroTable", __LINE__);
        return false;
    }
    const std::vector<std::string> words = CompileWords(configuration, "createGnuPredefinedMacroTable", __LINE__);
    if (words.empty()) return false;

    // The compiler stand-in that the macro script runs: executable.
    UniqueFile compiler(FOpenForWriting(qmxwin::path_join(lib, "cpp_cygwin.sh"), false, 3));
    if (!compiler || ::fchmod(fileno(compiler.get()), 0755) != 0) return false;
    if (!WriteAndClose(std::move(compiler), "#!/bin/sh\n" + ScriptLine(words) + " \"$@\"")) return false;

    const std::string script = qmxwin::path_join(lib, qmxwin::script_name("get_gnu_predef.bat"));
    UniqueFile scriptFile(FOpenForWriting(script, false, 3));
    if (!scriptFile) return false;
    // dash ignores arguments after ".": the positional parameters are set before the script is
    // sourced.
    const std::string text = CygwinPathLine() + "(cd " + QuoteWord(lib) + " && set -- '--g++' './cpp_cygwin.sh' && . " +
                             QuoteWord(qmxwin::path_join(GetInstallRoot(), "install", "make_predef_macro_table")) +
                             ")\n";
    if (!WriteAndClose(std::move(scriptFile), text)) return false;
    if (!RunProbe(script, "createGnuPredefinedMacroTable", __LINE__)) return false;
    return true;
}

bool CPPExtern::createCygvarsBatchFile(Configuration configuration) {
    const std::string working = GetWorkingFolder();
    const std::string script = qmxwin::path_join(working, qmxwin::script_name("get_gnu_preincl.bat"));
    const std::string listing = qmxwin::path_join(working, "get_gnu_preincl.txt");
    const std::string folders = qmxwin::path_join(working, "get_gnu_preincl2.txt");
    UniqueFile scriptFile(FOpenForWriting(script, false, 3));
    if (!scriptFile) return false;
    const std::vector<std::string> words = CompileWords(configuration, "createCygvarsBatchFile", __LINE__);
    if (words.empty()) return false;
    const std::string text = CygwinPathLine() + "(cd " + QuoteWord(working) + " && touch foo.h && " +
                             ScriptLine(words) + " -Wp,-v foo.h >" + QuoteWord(listing) + " 2>&1)\n" +
                             "(grep ' /' " + QuoteWord(listing) +
                             " | while IFS= read -r f; do cygpath -m \"${f# }\"; done >" + QuoteWord(folders) +
                             " 2>&1)\n";
    if (!WriteAndClose(std::move(scriptFile), text)) return false;
    if (!RunProbe(script, "createCygvarsBatchFile", __LINE__)) return false;

    UniqueFile input(FOpenForReading(folders, false, 3));
    if (!input) return false;
    UniqueFile output(FOpenForWriting(qmxwin::path_join(working, qmxwin::script_name("cygvars.bat")), false, 3));
    if (!output) return false;
    std::string list;
    std::string piece;
    while (ReadPiece(input.get(), piece, 500)) {
        piece = piece.substr(0, piece.find('\r'));
        piece = piece.substr(0, piece.find('\n'));
        list += piece + ";";
    }
    return WriteAndClose(std::move(output), "INCLUDE=" + QuoteWord(list) + "\"$INCLUDE\"");
}
