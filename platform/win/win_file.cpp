#include "win_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qmxwin {
namespace {

std::mutex g_faults_mutex;
std::map<std::string, int> g_faults;
std::atomic<bool> g_any_fault{false};

int fault_of(const std::string& path) {
    if (!g_any_fault.load(std::memory_order_acquire)) return 0;
    std::lock_guard<std::mutex> lock(g_faults_mutex);
    auto it = g_faults.find(path);
    return it == g_faults.end() ? 0 : it->second;
}

}  // namespace

std::FILE* file_open(const std::string& path, const char* mode) {
    if (int err = fault_of(path)) {
        errno = err;
        return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}

std::FILE* file_open_update(const std::string& path) {
    if (int err = fault_of(path)) {
        errno = err;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "r+");
    if (f == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

int file_copy(const std::string& from, const std::string& to) {
    if (int err = fault_of(from)) return err;
    if (int err = fault_of(to)) return err;
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) return 0;
    return ec.value() != 0 ? ec.value() : EIO;
}

int file_remove(const std::string& path) {
    if (int err = fault_of(path)) return err;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int folder_remove(const std::string& path) {
    if (int err = fault_of(path)) return err;
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int folder_create(const std::string& path) {
    if (int err = fault_of(path)) return err;
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

void set_file_fault(const std::string& path, int error) {
    std::lock_guard<std::mutex> lock(g_faults_mutex);
    if (error == 0) {
        g_faults.erase(path);
    } else {
        g_faults[path] = error;
    }
    g_any_fault.store(!g_faults.empty(), std::memory_order_release);
}

void clear_file_faults() {
    std::lock_guard<std::mutex> lock(g_faults_mutex);
    g_faults.clear();
    g_any_fault.store(false, std::memory_order_release);
}

}  // namespace qmxwin
