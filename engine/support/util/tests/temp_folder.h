/* A fresh temporary folder for one test of the engine: made under the system's temporary folder
 * with a unique name, removed with everything in it when the object goes. The tests of every
 * engine folder use it (library sarnol_test_support).
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TempFolder {
public:
    // prefix names the folder ("<prefix>_XXXXXX"), so that a folder left by a crash tells whose it is.
    explicit TempFolder(const std::string& prefix = "sarnol_test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of a file in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
