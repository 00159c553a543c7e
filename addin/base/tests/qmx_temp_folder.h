// A fresh temporary folder for one test of the add-in: made with a unique name under the
// system's temporary folder, removed with everything in it when the object goes, also where a
// test took the rights away from a folder inside it. Every floor's tests use it (library
// qmx_test_support), so that two test processes running side by side never share a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class QMXTempFolder {
public:
    // prefix names the folder ("<prefix>_XXXXXX"), so that a folder left by a crash tells whose
    // it is.
    explicit QMXTempFolder(const std::string& prefix = "qmx_test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make the temporary folder " + pattern);
        path_ = pattern;
    }
    ~QMXTempFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Give the owner back every right on the folders first: a test may have made one
        // unreadable or unwritable, and remove_all would then leave it behind.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(
                 path_, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    QMXTempFolder(const QMXTempFolder&) = delete;
    QMXTempFolder& operator=(const QMXTempFolder&) = delete;

    // The folder's absolute path, without a closing separator.
    const std::string& path() const { return path_; }
    // The path of a file (or folder) in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
