#include "lumdrix_app.h"

#include "lumdrix_dialog.h"
#include "lumdrix_engine.h"

int CLumdrixApp::InitInstance(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(lumdrix_usage().c_str(), out);
            return kExitDone;
        }
    }
    MyCmdLine cmdline(options_);
    for (const std::string& arg : args) cmdline.ParseParam(!arg.empty() && arg[0] == '-' ? arg.substr(1) : arg);

    // Parsing errors end the run before the checks; then the action's checks; then what loading
    // the engine needs.
    const bool ok = cmdline.errors().empty() && cmdline.check_options() && cmdline.check_load_options();
    if (!ok) {
        cmdline.write_error_file("err.txt");
        for (const std::string& message : cmdline.errors()) std::fprintf(err, "Lumdrix: %s\n", message.c_str());
        std::fputs("Lumdrix: try Lumdrix --help\n", err);
        std::fflush(err);
        return kExitOptions;
    }
    SarnolEngine engine;
    CLumdrixDlg dialog(options_, engine, out, err);
    return dialog.DoModal();
}
