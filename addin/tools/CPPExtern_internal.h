// Helpers shared by the files of CPPExtern: the facade, properties, log records, small file reads.
#pragma once

#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"

#include <cstdio>
#include <memory>
#include <string>

namespace cppextern {

// The registered model facade, or null.
QMX2RhapsodyInterface* Facade();
// The configuration's property ("" without a facade or configuration).
std::string Property(const CPPExtern::Configuration& configuration, const std::string& key);
// Hands a record of module and source "CPPExtern" to the message log (ERROR or WARNING, HIGH, USER).
void LogError(const std::string& text, const char* function, int line);
void LogWarning(const std::string& text, const char* function, int line);

// A C stream closed when it goes out of scope.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr) std::fclose(f);
    }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Writes the whole text to the stream and closes it; false when writing or closing failed.
bool WriteAndClose(UniqueFile file, const std::string& text);

// The path line of the Cygwin probe scripts: the Cygwin path text with a line end.
std::string CygwinPathLine();

}  // namespace cppextern
