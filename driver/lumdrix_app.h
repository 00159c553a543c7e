// The driver's application: the start-up of one run, from the command line to the exit status.
//
// Each argument after the program name loses one leading "-" and goes to the option parser; an
// argument exactly "--help" or "-h" prints the usage instead. Option errors end the run with
// err.txt in the current folder and status 1; otherwise the dialog loads the engine and runs the
// action (lumdrix_dialog.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lumdrix_options.h"

class CLumdrixApp {
public:
    // Runs the program on its arguments (without the program name); returns the exit status.
    int InitInstance(const std::vector<std::string>& args, std::FILE* out = stdout, std::FILE* err = stderr);

    const DriverOptions& options() const { return options_; }

private:
    DriverOptions options_;  // the run's options, filled during start-up only
};
