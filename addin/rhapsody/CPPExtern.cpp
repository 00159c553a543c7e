/*
 * Answers include-folder requests through a replaceable process-wide function and runs xsltproc as
 * a child process.
 */
#include "CPPExtern.h"

#include <mutex>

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
        // The probe is copied under the lock and called after its release, so a slow probe does
        // not hold up other callers and a probe may itself call SetIncludeFolderProbe.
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
    std::vector<std::string> argv{"xsltproc", "-o", target, styleSheet, input};
    if (!extra.empty()) argv.push_back(extra);
    // Only the start counts: a transformation that ends with an error is not told apart here.
    return qmxwin::run_program_and_wait(program, argv).started ? 1 : 0;
}
