// The hidden wait of a non-interactive generation run: a dialog that is never shown and runs
// modally while the run goes on, so that the user-interface thread keeps serving the run's
// progress window and the calls of its worker thread.
//
// Every 200 ms (timer 1224) it looks at the run: while the application has a generation driver
// with a progress window and the run is in progress it waits on; otherwise it stops the timer,
// posts OK to itself (which ends the modal loop) and closes the run's progress window, showing
// the main window. A run that never started, or a tool torn down during the run (the driver is
// deleted), ends the wait at the next tick.
#pragma once

#include "ui_window.h"

class QMXAPIwaitdlg : public qmxui::Dialog {
public:
    static constexpr int kTemplate = 2184;
    static constexpr int kTimerId = 1224;
    static constexpr int kPeriodMs = 200;

    QMXAPIwaitdlg();

    // Creates the dialog hidden over the owner (may be null) and serves the user-interface thread
    // until the dialog ends: OK (1) or Cancel (2); 0 when it was destroyed otherwise, -1 when it
    // could not be created. The dialog is destroyed again before the call returns.
    int DoModalHidden(qmxui::Window* owner);

protected:
    bool on_init_dialog() override;
    void on_timer(int timer_id) override;
    // OK and Cancel end the modal loop with their id.
    void on_command(int control_id) override;

private:
    int timer_ = 0;
    bool ended_ = false;
    int result_ = 0;
};
