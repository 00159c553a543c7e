// The explorer run of the pipeline: the worker thread that runs the driver program and the
// collection of its results. In this form no driver program is started: the worker ends the run at
// once as one that left no result file.
#include "CPPTesting.h"

#include "CPPExtern.h"
#include "CPPInterface.h"
#include "QMXApp.h"
#include "QMXSearchDlg.h"
#include "ui_system.h"

bool CPPAppTesting::startExplorerRun() {
    JoinRunThread();
    m_runWorkFolder = getWorkFolder();
    m_runThreadDone = false;
    m_runThread = std::thread([this] {
        collectResults(0);
        m_runThreadDone = true;
    });
    return true;
}

void CPPAppTesting::collectResults(int result) {
    (void)result;
    progress_->HidePreparingWindow();
    progress_->CloseSearch(false);
    searchDone(2, configuration_);
    driver_->handleErrors(CPP_ERR_NO_RESULTS);
}

std::string CPPAppTesting::getWorkFolder() { return CPPExtern::GetWorkingFolder(); }

void CPPTesting::searchDone(int code, QMXConfiguration* configuration) {
    m_runEnded = true;
    if (code != 0 && progress_ != nullptr) {
        if (qmxui::window_system_running() && !qmxui::on_ui_thread())
            qmxui::send([this] { progress_->hide(); });
        else
            progress_->hide();
    }
    GetQMXApp()->SearchDone(code, configuration);
}
