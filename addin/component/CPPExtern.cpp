/*
 * Gets a configuration's include folder from a replaceable probe; without one the answer is empty.
 */
#include "CPPExtern.h"

#include <mutex>

namespace {

std::mutex g_probeMutex;
CPPExtern::IncludeFolderProbe g_probe;

}  // namespace

std::string CPPExtern::GetIncludeFolder(std::shared_ptr<IRPConfiguration> configuration) {
    // Working on a copy lets the probe run unlocked, so it may itself replace the probe.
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
