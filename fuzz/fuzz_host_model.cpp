// Fuzz target: the modelling tool stand-in's model file (qmxhost::HostModel::load).
//
// The input is loaded as a model file; a model that loads is written and the written file loaded
// again. Neither load may crash, hang or end the process. The written file must read back as the
// same model: the same text when written again, and every reference bound to the element of the
// same GUID as before.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host_model.h"

namespace {

std::vector<qmxhost::HostElementPtr> elementsOf(const qmxhost::HostModel& model) {
  std::vector<qmxhost::HostElementPtr> all{model.projectElement()};
  model.projectElement()->collectDescendants(all);
  return all;
}

// The references of every element, as "GUID role=GUID" lines in document order.
std::string referenceLines(const qmxhost::HostModel& model) {
  std::string lines;
  for (const auto& e : elementsOf(model))
    for (const auto& [role, weak] : e->links()) {
      auto target = weak.lock();
      lines += e->guid() + " " + role + "=" + (target ? target->guid() : "-") + "\n";
    }
  return lines;
}

// A folder for the written files, made once by the process that runs the inputs (before a child
// is forked) and removed at its exit.
std::string g_folder;

void remove_folder() { ::rmdir(g_folder.c_str()); }

const std::string& scratch_folder() {
  if (g_folder.empty()) {
    char name[] = "/tmp/qmx_fuzz_host_XXXXXX";
    if (::mkdtemp(name) == nullptr) fuzz_finding("no scratch folder", name);
    g_folder = name;
    std::atexit(remove_folder);
  }
  return g_folder;
}

void load_write_load(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  std::string error;
  auto model = qmxhost::HostModel::load(fuzz_bytes_as_file(data, size), &error);
  if (!model) {
    if (error.empty()) fuzz_finding("a refused model without a message", "");
    return;
  }
  const std::string written = scratch_folder() + "/written." + std::to_string(::getpid()) + ".hostmodel.xml";
  if (!model->save(written, &error)) {
    // Only a text the file format cannot hold is refused.
    if (error.find("control character") == std::string::npos)
      fuzz_finding("a model that could not be written", error);
    return;
  }
  auto again = qmxhost::HostModel::load(written, &error);
  ::unlink(written.c_str());
  if (!again) fuzz_finding("a written model that could not be read", error);
  if (again->text() != model->text()) fuzz_finding("a written model that reads back changed", "text");
  if (referenceLines(*again) != referenceLines(*model))
    fuzz_finding("a written model whose references read back bound elsewhere", referenceLines(*model));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  static const int kNoExit[] = {0};
  scratch_folder();
  fuzz_run_guarded(load_write_load, data, size, kNoExit);
  return 0;
}
