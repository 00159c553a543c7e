// The add-in's one application object, as far as the model facade and its neighbours need it so
// far: the access to the test-execution product's module (Probatron). The plug-in entry completes
// the object (folders, flags, start-up and clean-up) under these names.
#pragma once

#include <mutex>
#include <string>

class CQMX4RhapsodyApp {
public:
    // Records where Probatron's library lies; an empty path means Probatron is not available.
    void SetProbatronDllPath(const std::string& path);
    std::string GetProbatronDllPath() const;
    bool IsProbatronAvailable() const;

    // The handle of Probatron's library as the host process has already loaded it (the add-in
    // never loads it), after its VNPAPI_IsVNPInitialized answered true; else null. Null at once
    // when Probatron is not available; null with message 25641 when the library is not loaded and
    // with 25682 when it is not initialised (a box with the error icon while the user-interaction
    // level is not 0, else a log record).
    void* GetProbatronModule();

private:
    mutable std::mutex mutex_;
    std::string probatronDllPath_;
    bool probatronAvailable_ = false;
};

// The application object (one per process).
CQMX4RhapsodyApp* GetQMXApp();
