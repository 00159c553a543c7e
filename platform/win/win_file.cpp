/*
 * Wraps file and folder calls so that failures come back as errno values, and lets tests inject
 * failures by path. Each operation first looks up its paths in the general fault map and returns
 * that error before touching the disk. Opens also consult the read or write fault map, and a write
 * fault puts a custom stream over the real one. One mutex guards the three maps, and an atomic
 * flag spares the lock while all are empty.
 */
#include "win_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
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
std::map<std::string, int> g_write_faults;
std::map<std::string, int> g_read_faults;
std::atomic<bool> g_any_fault{false};

// The caller must hold g_faults_mutex, as this looks into all three maps.
void update_any_fault() {
    g_any_fault.store(!g_faults.empty() || !g_write_faults.empty() || !g_read_faults.empty(),
                      std::memory_order_release);
}

int fault_in(const std::map<std::string, int>& faults, const std::string& path) {
    // With no fault set, which is the normal case, file operations pay for one atomic load and no
    // lock.
    if (!g_any_fault.load(std::memory_order_acquire)) return 0;
    std::lock_guard<std::mutex> lock(g_faults_mutex);
    // Paths are compared as plain text: "a/b" and "a/./b" are different keys.
    auto it = faults.find(path);
    return it == faults.end() ? 0 : it->second;
}

int fault_of(const std::string& path) { return fault_in(g_faults, path); }

// A stream with a write fault: the real file stays open below it for reads and seeks; writes
// and the close fail with the fault's error.
struct FaultyStream {
    std::FILE* file;
    int error;
};

ssize_t faulty_read(void* cookie, char* buf, size_t size) {
    auto* s = static_cast<FaultyStream*>(cookie);
    const size_t n = std::fread(buf, 1, size, s->file);
    // A stream callback reports end of file as 0 and failure as -1, so an empty read has to be
    // told apart by ferror.
    return n == 0 && std::ferror(s->file) ? -1 : static_cast<ssize_t>(n);
}

ssize_t faulty_write(void* cookie, const char*, size_t) {
    errno = static_cast<FaultyStream*>(cookie)->error;
    return -1;
}

int faulty_seek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<FaultyStream*>(cookie);
    // The callback must store the resulting absolute position back through the pointer, whatever
    // whence was.
    if (fseeko64(s->file, *offset, whence) != 0) return -1;
    *offset = ftello64(s->file);
    return 0;
}

// Called once by the outer fclose. It frees the real stream and the cookie although it reports
// failure, and sets errno last because closing the real file may change it.
int faulty_close(void* cookie) {
    auto* s = static_cast<FaultyStream*>(cookie);
    const int error = s->error;
    std::fclose(s->file);
    delete s;
    errno = error;
    return -1;
}

// Wraps a stream just opened on a path with a write fault.
std::FILE* faulty_stream(std::FILE* real, const char* mode, int error) {
    // A failed open passes through with the errno that it left.
    if (real == nullptr) return nullptr;
    cookie_io_functions_t io{faulty_read, faulty_write, faulty_seek, faulty_close};
    auto* s = new FaultyStream{real, error};
    std::FILE* f = ::fopencookie(s, mode, io);
    // This function owns the real stream from the start, so it must close it when no wrapper can
    // be made.
    if (f == nullptr) {
        const int err = errno;
        std::fclose(real);
        delete s;
        errno = err;
    }
    return f;
}

// Any of the three characters means writing: "r+" and "ab" do, "rb" does not.
bool writes_in(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

}  // namespace

std::FILE* file_open(const std::string& path, const char* mode) {
    if (int err = fault_of(path)) {
        errno = err;
        return nullptr;
    }
    if (!writes_in(mode)) {
        if (int err = fault_in(g_read_faults, path)) {
            errno = err;
            return nullptr;
        }
    }
    // The real open comes before the write fault, so mode "w" still creates or empties the file on
    // disk; only the later writes fail.
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (writes_in(mode)) {
        if (int err = fault_in(g_write_faults, path)) return faulty_stream(f, mode, err);
    }
    return f;
}

std::FILE* file_open_update(const std::string& path) {
    if (int err = fault_of(path)) {
        errno = err;
        return nullptr;
    }
    // No fopen mode does this: "r+" needs an existing file, "w+" empties it and "a+" writes at the
    // end.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "r+");
    if (f == nullptr) {
        // close may overwrite errno, so the reason for the failure is kept across it.
        const int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    if (int err = fault_in(g_write_faults, path)) return faulty_stream(f, "r+", err);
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

int file_rename(const std::string& from, const std::string& to) {
    if (int err = fault_of(from)) return err;
    if (int err = fault_of(to)) return err;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int folder_rename(const std::string& from, const std::string& to) {
    if (int err = fault_of(from)) return err;
    if (int err = fault_of(to)) return err;
    struct stat st {};
    // rename would silently replace an empty folder, hence the check. lstat does not follow links,
    // so a dangling link at the target counts as existing too.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool is_access_denied(int error) { return error == EACCES || error == EPERM || error == EBUSY; }

int folder_remove(const std::string& path) {
    if (int err = fault_of(path)) return err;
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int folder_create(const std::string& path) {
    if (int err = fault_of(path)) return err;
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

namespace {

void set_fault(std::map<std::string, int>& faults, const std::string& path, int error) {
    std::lock_guard<std::mutex> lock(g_faults_mutex);
    if (error == 0) {
        faults.erase(path);
    } else {
        faults[path] = error;
    }
    // Still under the lock, so the flag cannot fall out of step with a change made by another
    // thread.
    update_any_fault();
}

}  // namespace

void set_file_fault(const std::string& path, int error) { set_fault(g_faults, path, error); }

void set_write_fault(const std::string& path, int error) { set_fault(g_write_faults, path, error); }

void set_read_fault(const std::string& path, int error) { set_fault(g_read_faults, path, error); }

void clear_file_faults() {
    std::lock_guard<std::mutex> lock(g_faults_mutex);
    g_faults.clear();
    g_write_faults.clear();
    g_read_faults.clear();
    update_any_fault();
}

}  // namespace qmxwin
