// Option setters of the engine's folders.
#include "engine_options.h"

#include "engine_errors.h"

namespace sarnol {

int setWorkingDir(const char* folder) {
    engine_working_dir_set(folder != nullptr ? folder : "");
    return 1;
}

int setInstallDir(const char* folder) {
    engine_install_dir_set(folder != nullptr ? folder : "");
    return 1;
}

}  // namespace sarnol
