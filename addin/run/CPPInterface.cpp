#include "CPPInterface.h"

#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXErrorHandler.h"

namespace {

std::mutex g_runMutex;
CPPInterface::RunFunction g_run;

CPPInterface::RunFunction RunFunctionInForce() {
    std::lock_guard<std::mutex> lock(g_runMutex);
    return g_run;
}

}  // namespace

void CPPInterface::SetRunFunction(RunFunction run) {
    std::lock_guard<std::mutex> lock(g_runMutex);
    g_run = std::move(run);
}

CPPInterface::~CPPInterface() { JoinWorker(); }

void CPPInterface::JoinWorker() {
    // The worker's last step is SearchDone, after which it only returns.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

void CPPInterface::GenerateTraces(QMXConfiguration* configuration) {
    RunFunction run = RunFunctionInForce();
    if (!run) {
        GetQMXApp()->SearchDone(1, configuration);
        return;
    }
    JoinWorker();
    if (!m_pSearchDlg) {
        m_pSearchDlg = std::make_unique<QMXSearchDlg>();
        m_pSearchDlg->Create(GetHostMainWindow());
    }
    QMXSearchDlg* progress = m_pSearchDlg.get();
    progress->ShowPreparingWindow();
    progress->m_pConfiguration = configuration;
    progress->m_pGoals = nullptr;
    progress->m_pGoals2 = nullptr;
    progress->InitGoalTree();
    progress->AddCoverageGoals();
    progress->StartProgress();
    unsigned limit = 60;
    if (configuration != nullptr)
        limit = configuration->GetTimeoutMinutes(false) * 60 + configuration->GetTimeoutSeconds();
    progress->SetSearchParameters(GetQMXApp()->GetWorkingDir() + ".tmp", limit, true, nullptr, "", "");
    worker_ = std::thread([this, run, configuration, progress] {
        int code = 2;
        try {
            code = run(configuration);
        } catch (...) {
            code = 2;
        }
        progress->HidePreparingWindow();
        progress->StopProgressTimer();
        searchDone(code, configuration);
    });
}

void CPPInterface::searchDone(int code, QMXConfiguration* configuration) {
    if (code != 0 && m_pSearchDlg)
        m_pSearchDlg->CloseSearch(false);
    GetQMXApp()->SearchDone(code, configuration);
}

void CPPInterface::Cleanup() {
    JoinWorker();
    if (m_pSearchDlg)
        m_pSearchDlg->destroy();
    m_pSearchDlg.reset();
}
