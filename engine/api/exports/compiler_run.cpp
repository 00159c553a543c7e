// generateCode: compopt.txt, compcall.txt and the compiler started and awaited.
#include "compiler_run.h"

#include <cstdio>
#include <vector>

#include "sarnol_options.h"
#include "win_naming.h"
#include "win_path.h"
#include "win_process.h"

namespace {

// Turns the engine's option record into an options text with one token a line and runs the model
// compiler on it. compiler_options_text only reads the record and builds a string, while
// generateCode does the writing, the start and the waiting. The options are read at the moment of
// the call, so a setter called later reaches only the next run.
void add_line(std::string& text, std::string_view line) {
    text += line;
    text += '\n';
}

void add_pair(std::string& text, std::string_view option, std::string_view value) {
    add_line(text, option);
    add_line(text, value);
}

// False when the file cannot be created or not all of the text reached it (a full disk).
bool write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed first, so a short write does not leak the handle. Buffered text may reach
    // the disk only here, so a failing close counts as a failed write too.
    return std::fclose(f) == 0 && written;
}

}  // namespace

std::string compiler_options_text(const std::string& inputFile, const std::string& programFile) {
    const SarnolOptions& o = sarnol_options;
    std::string text;
    // This switch is written while the flag is 0, so setShortCircuit works by making the line
    // disappear.
    if (o.shortCircuit == 0) add_line(text, "--no_short_circuit");
    if (o.mscVersion.isSet()) add_pair(text, "--microsoft_version", o.mscVersion.str());
    if (o.configXmlFile.isSet()) add_pair(text, "--config_xml", o.configXmlFile.str());
    add_line(text, "--exceptions");
    add_line(text, "--allow_exceptions");
    for (const std::string& s : sarnol_list_items(o.compSwitches)) add_line(text, s);
    add_pair(text, "-I", o.frameworkDir.str());
    // The framework folder stands before these. The list "a,b" adds four lines: -I, a, -I, b.
    for (const std::string& dir : sarnol_list_items(o.includeDirs)) add_pair(text, "-I", dir);
    for (const std::string& def : sarnol_list_items(o.compilerDefs)) add_pair(text, "-D", def);
    if (o.withSourceLineInfo != 0) add_line(text, "--sourceline_commands");
    add_pair(text, "--fw_classes", qmxwin::path_join(o.installDir.str(), "fwclasses"));
    add_pair(text, "--ovs_errors", o.errorFile.str());
    add_pair(text, "--error_output", o.warningsFile.str());
    add_line(text, inputFile);
    add_pair(text, "--ovs_output", programFile);
    return text;
}

std::string compiler_path() {
    return qmxwin::path_join(sarnol_options.compilerDir.str(), qmxwin::program_name("Trelwick.exe"));
}

std::int32_t generateCode(const char* inputFile, const char* programFile) {
    if (inputFile == nullptr || programFile == nullptr) return 0;
    const std::string compiler = compiler_path();
    const std::string optionsFile = qmxwin::path_join(sarnol_options.workingDir.str(), "compopt.txt");
    // Nothing else may change before the options are written whole: on failure the previous
    // program file stays set and no compiler starts.
    if (!write_file(optionsFile, compiler_options_text(inputFile, programFile))) return 0;
    // Set before the start, so the new name holds even when the compiler cannot be started.
    sarnol_options.ovsFile = programFile;
    // Only a record of the start: nothing runs this line.
    write_file(qmxwin::path_join(sarnol_options.workingDir.str(), "compcall.txt"),
               "\"" + compiler + "\" --options_file \"" + optionsFile + "\"\n");
    // The path is given twice: as the program to start and as the first element of its argument
    // vector.
    const qmxwin::ProcessStart run = qmxwin::run_program_and_wait(compiler, {compiler, "--options_file", optionsFile});
    return run.started ? 1 : 0;
}
