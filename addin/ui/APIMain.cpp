#include "APIMain.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<QMXMain*> g_apiMain{nullptr};
std::mutex g_dispatcherMutex;
HelperDispatcher g_dispatcher;

}  // namespace

int InvokeHelper(const std::string& name, std::string& answer, const std::string& argument) {
    HelperDispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(g_dispatcherMutex);
        dispatcher = g_dispatcher;
    }
    if (dispatcher)
        return dispatcher(name, answer, argument);
    answer = "QMX : undefined helper";
    return -1;
}

int doCommand(const std::string& command) {
    (void)command;
    return 1;
}

QMXMain* GetAPIMain() { return g_apiMain.load(); }
void SetAPIMain(QMXMain* root) { g_apiMain.store(root); }
void ClearAPICache() { g_apiMain.store(nullptr); }

void SetHelperDispatcher(HelperDispatcher dispatcher) {
    std::lock_guard<std::mutex> lock(g_dispatcherMutex);
    g_dispatcher = std::move(dispatcher);
}
