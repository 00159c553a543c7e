// Fuzz target: the readers of interface description files (env_interface.h).
//
// The input is read as an interface file twice into one description and once by the class-line
// reader. Neither reader may end the process. Checked: every class has both its entry list and its
// object set and the two maps name the same classes; entries carry their block's class, kind 1
// or 2 and parameter numbers from 1; nothing holds more items than the input has lines; a second
// reading keeps every list and set in place and only adds to them; the class-line reader never
// collects a line that ends a block or the file.
#include <cstdint>
#include <map>
#include <string>

#include "env_interface.h"
#include "fuzz_support.h"
#include "fuzz_lines.h"

namespace {

void check_entries(const InterfaceEntryList& entries, const std::string& class_name, std::size_t lines) {
  if (entries.size() > lines) fuzz_finding("more entries than lines", class_name);
  for (const InterfaceEntry& e : entries) {
    if (e.className != class_name) fuzz_finding("an entry outside its block's class", e.className);
    if (e.kind != 1 && e.kind != 2) fuzz_finding("an entry of no kind", e.name);
    for (const auto& [n, limits] : e.paraLimits) {
      if (n < 1) fuzz_finding("parameter limits before parameter 1", e.name);
    }
    std::size_t values = 0;
    for (const auto& [n, list] : e.paraValues) {
      if (n < 1) fuzz_finding("parameter values before parameter 1", e.name);
      values += list.size();
    }
    if (values > lines || e.paraLimits.size() > lines) fuzz_finding("more parameter items than lines", e.name);
  }
}

void check_description(const InterfaceDescription& d, std::size_t lines) {
  if (d.classEntries.size() != d.classObjects.size()) fuzz_finding("class maps of different sizes", "");
  for (const auto& [name, entries] : d.classEntries) {
    const auto objects = d.classObjects.find(name);
    if (objects == d.classObjects.end()) fuzz_finding("a class without its object set", name);
    if (!entries || !objects->second) fuzz_finding("a class without a list or set", name);
    check_entries(*entries, name, lines);
    if (objects->second->size() > lines) fuzz_finding("more objects than lines", name);
  }
  check_entries(d.staticEntries, std::string(), lines);
}

void read_input(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  const std::size_t lines = fuzz_line_count(data, size);
  const std::string path = fuzz_bytes_as_file(data, size);

  InterfaceDescription d;
  env_read_interface_file(path, d);
  check_description(d, lines);
  // A second reading into the same description keeps what users may hold and only adds.
  std::map<std::string, std::pair<const InterfaceEntryList*, std::size_t>> before;
  for (const auto& [name, entries] : d.classEntries) before[name] = {entries.get(), entries->size()};
  const std::size_t statics = d.staticEntries.size();
  env_read_interface_file(path, d);
  check_description(d, 2 * lines);
  for (const auto& [name, kept] : before) {
    const auto now = d.classEntries.find(name);
    if (now == d.classEntries.end() || now->second.get() != kept.first) fuzz_finding("a class list was replaced", name);
    if (now->second->size() < kept.second) fuzz_finding("a class list lost entries", name);
  }
  if (d.staticEntries.size() < statics) fuzz_finding("static entries were lost", "");

  InterfaceClassLines classes;
  env_read_interface_classes(path, classes);
  for (const auto& [name, collected] : classes) {
    if (collected.size() > lines) fuzz_finding("more class lines than lines", name);
    for (const char* end : {"CLASSBEGIN", "CLASSEND", "END"}) {
      if (collected.count(end) != 0) fuzz_finding("a class collected the line that ends it", name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  static const int kNoExit[] = {0};
  fuzz_run_guarded(read_input, data, size, kNoExit);
  return 0;
}
