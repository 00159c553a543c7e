// The hidden wait of a non-interactive generation run: a modal dialog that is never shown, so
// that while the run goes on the user-interface thread keeps serving the run's progress window
// and the calls of its worker thread.
//
// Every 200 ms (timer 1224) it looks at the run: while the application has a generation driver
// with a progress window and the run is in progress it waits on; otherwise it stops the timer,
// posts OK to itself (which ends the modal run) and closes the run's progress window, showing
// the main window. A run that never started, or a tool torn down during the run (the driver is
// deleted), ends the wait at the next tick.
#pragma once

#include "ui_modal.h"

class QMXAPIwaitdlg : public qmxui::ModalDialog {
public:
    static constexpr int kTemplate = 2184;
    static constexpr int kTimerId = 1224;
    static constexpr int kPeriodMs = 200;

    // The dialog stays hidden over the owner (may be null). do_modal answers OK (1) when the run
    // was over, Cancel (2) when the window went away first, -1 when it could not be created.
    explicit QMXAPIwaitdlg(qmxui::Window* owner);

protected:
    bool on_init_dialog() override;
    void on_timer(int timer_id) override;
    // A wait whose window is destroyed from outside (its owner goes) ends at once.
    void on_destroy() override;

private:
    int timer_ = 0;
};
