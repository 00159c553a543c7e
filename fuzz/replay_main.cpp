// Runs every file of the folders (or the files) named on the command line through the fuzz target
// once: the seed corpus and the reproducers of past findings, for CTest. A finding aborts; an
// input that cannot be read fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int k = 1; k < argc; ++k) {
    std::filesystem::path p = argv[k];
    if (std::filesystem::is_directory(p)) {
      for (const auto& entry : std::filesystem::directory_iterator(p))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(p);
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    fprintf(stderr, "replay: %s\n", f.c_str());
    // An input that cannot be read is a failure, not an empty input: a target that left the
    // current folder changed would lose every later relative path so, as under libFuzzer.
    FILE* probe = fopen(f.c_str(), "rb");
    if (probe == nullptr) {
      std::error_code ec;
      fprintf(stderr, "replay: cannot read %s (current folder %s)\n", f.c_str(),
              std::filesystem::current_path(ec).c_str());
      return 1;
    }
    fclose(probe);
    std::string bytes = fuzz_file_bytes(f.string());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  fprintf(stderr, "replay: %zu inputs\n", files.size());
  return files.empty() ? 1 : 0;
}
