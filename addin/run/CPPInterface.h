// The generation driver: prepares one run for a test-generation configuration on the
// user-interface thread, runs it on a worker thread, and ends it through the application object's
// SearchDone. This is its least form: the run itself is a function that a test installs (a fake
// driver); without one a run fails at once with end code 1, as a run that cannot start its driver
// program does.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "QMXSearchDlg.h"

class QMXConfiguration;

class CPPInterface {
public:
    // The progress window; null before the first run.
    std::unique_ptr<QMXSearchDlg> m_pSearchDlg;

    CPPInterface() = default;
    // Waits for a worker that is still ending.
    ~CPPInterface();
    CPPInterface(const CPPInterface&) = delete;
    CPPInterface& operator=(const CPPInterface&) = delete;

    // Starts the run's worker thread and returns; when the run cannot start, calls
    // SearchDone(1, configuration) itself on the calling thread.
    void GenerateTraces(QMXConfiguration* configuration);
    // Deletes the progress window and the run's objects (the worker, which has ended its run).
    void Cleanup();

    // The run of a generation on the worker thread: answers the end code (0 results collected,
    // 2 or 3 other ends). Null: no driver program can be started.
    using RunFunction = std::function<int(QMXConfiguration* configuration)>;
    static void SetRunFunction(RunFunction run);

private:
    // The end of a run on the worker: hides the progress window unless results came, then ends
    // the run in the application object.
    void searchDone(int code, QMXConfiguration* configuration);
    void JoinWorker();

    std::thread worker_;
};
