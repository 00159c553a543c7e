// Fuzz target: the loader of the source parser's entity list (SourceInterface::Load) and the
// queries and value checks over what it loaded.
//
// The input is loaded twice as an entity list (the second load retires the first entities). Lines
// beginning with "VALUE " are skipped by the loader; their rest is used as value texts, checked
// and expanded against every type entity. Nothing may crash, loop or end the process. Checked:
// every entity is registered under its own key, every argument names its routine or reception,
// and every query answers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SourceInterface.h"
#include "fuzz_support.h"

namespace {

void check(SourceInterface& model, const std::vector<std::string>& values) {
  std::vector<CppType*> types;
  // The queries may register new type entities: walk a snapshot of the map.
  const std::vector<std::pair<std::string, CppEntity*>> entities(model.GetEntities().begin(),
                                                                 model.GetEntities().end());
  for (const auto& [key, entity] : entities) {
    if (entity->key != key) fuzz_finding("an entity under another key", key);
    if (auto* type = dynamic_cast<CppType*>(entity)) types.push_back(type);
    model.IsProvidedInterfaceEntity(key);
    model.IsRequiredInterfaceEntity(key);
    model.GetDefaultInterfaceValue(key, true);
    entity->GetNamespace();
    entity->GetSourceFileName(true);
    if (auto* routine = dynamic_cast<CppRoutine*>(entity)) {
      for (CppArgument* a : routine->routineArguments)
        if (a->ownerEntity != routine) fuzz_finding("an argument of another routine", a->key);
      routine->GetReturnType();
    }
    if (auto* variable = dynamic_cast<CppVariable*>(entity)) variable->CheckValue("1");
  }
  std::vector<CppRoutine*> routines;
  model.GetRoutines(routines);
  std::vector<CppEntity*> sorted(routines.begin(), routines.end());
  SortEntitiesByName(sorted);
  if (sorted.size() != routines.size()) fuzz_finding("sorting lost entities", "");
  if (types.size() > 64) types.resize(64);
  for (CppType* type : types) {
    GetQuotedTypeName(type);
    for (const std::string& value : values) {
      type->CheckValue(value);
      type->GetDefaultValueText(value);
      if (auto* e = dynamic_cast<CppEnum*>(type)) e->GetLiteralName(value);
    }
  }
}

void load_and_query(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  for (std::size_t at = 0; at < text.size() && values.size() < 8;) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 6, "VALUE ") == 0) values.push_back(text.substr(at + 6, end - at - 6));
    at = end + 1;
  }
  SourceInterface model(nullptr);
  for (int round = 0; round < 2; ++round) {
    if (model.Load(fuzz_bytes_as_file(data, size)) != 0) fuzz_finding("an entity list that could not be read", "");
    check(model, values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  static const int kNoExit[] = {0};
  fuzz_run_guarded(load_and_query, data, size, kNoExit);
  return 0;
}
