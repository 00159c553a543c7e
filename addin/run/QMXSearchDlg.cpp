/*
 * Keeps the window's state in two flags and passes a stop request on as a file.
 */
#include "QMXSearchDlg.h"

#include "QMXApp.h"
#include "win_file.h"
#include "win_path.h"

#include <cstdio>

void QMXSearchDlg::Show() {
    // Cleared first, so a newly shown window never looks finished.
    finished_ = false;
    visible_ = true;
}

void QMXSearchDlg::InterruptSearching() {
    const std::string working = GetQMXApp()->GetWorkingDir() + ".tmp";
    // A failed open goes unreported; at the time limit, RunClock's next tick asks again.
    if (FILE* f = qmxwin::file_open(qmxwin::path_join(working, "stop.QMX"), "w"))
        std::fclose(f);
}

void QMXSearchDlg::SearchFinished() { finished_ = true; }

void QMXSearchDlg::CloseSearch(bool showMainWindow) {
    visible_ = false;
    if (showMainWindow)
        GetQMXApp()->ShowMainFrame();
}
