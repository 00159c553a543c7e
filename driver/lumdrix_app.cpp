#include "lumdrix_app.h"

#include "lumdrix_dialog.h"
#include "lumdrix_engine.h"

#include <filesystem>
#include <system_error>

namespace {

// err.txt in the current folder, as an absolute path for the message that points to it.
std::string error_file_path() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::string("err.txt") : (folder / "err.txt").string();
}

}  // namespace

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
    for (const std::string& warning : cmdline.warnings()) std::fprintf(err, "Lumdrix: %s\n", warning.c_str());
    const bool ok = cmdline.errors().empty() && cmdline.check_options() && cmdline.check_load_options();
    if (!ok) {
        cmdline.write_error_file("err.txt");
        for (std::size_t i = 0; i < cmdline.errors().size(); ++i)
            std::fprintf(err, "Lumdrix: %s\n", cmdline.shown_error(i).c_str());
        std::fprintf(err, "Lumdrix: these messages are in %s; try Lumdrix --help\n",
                     error_file_path().c_str());
        std::fflush(err);
        return kExitOptions;
    }
    SarnolEngine engine;
    CLumdrixDlg dialog(options_, engine, out, err);
    return dialog.DoModal();
}
