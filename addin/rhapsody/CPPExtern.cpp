#include "CPPExtern.h"

#include <mutex>
#include <sstream>

#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "win_path.h"
#include "win_process.h"

namespace {

std::mutex g_probeMutex;
CPPExtern::IncludeFolderProbe g_probe;

}  // namespace

std::string CPPExtern::GetIncludeFolder(std::shared_ptr<IRPConfiguration> configuration) {
    IncludeFolderProbe probe;
    {
        std::lock_guard<std::mutex> lock(g_probeMutex);
        probe = g_probe;
    }
    return probe ? probe(std::move(configuration)) : std::string();
}

void CPPExtern::SetIncludeFolderProbe(IncludeFolderProbe probe) {
    std::lock_guard<std::mutex> lock(g_probeMutex);
    g_probe = std::move(probe);
}

int CPPExtern::RunXsltproc(const std::string& input, const std::string& output,
                           const std::string& styleSheet, const std::string& extra) {
    std::string program = qmxwin::path_join(GetQMXApp()->GetInstallDir(), "install", "xsltproc");
    if (!IsPlainFilePath(program)) program = "/usr/bin/xsltproc";
    std::string target = output;
    for (char& c : target)
        if (c == '\\') c = '/';
    // The extra text holds options ("--param name value"), one argument a word; xsltproc reads
    // options only before the style sheet.
    std::vector<std::string> argv{"xsltproc", "-o", target};
    std::istringstream words(extra);
    for (std::string word; words >> word;) argv.push_back(word);
    argv.push_back(styleSheet);
    argv.push_back(input);
    return qmxwin::run_program_and_wait(program, argv).started ? 1 : 0;
}
