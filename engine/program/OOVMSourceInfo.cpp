// The program model's reset and its text helpers.
#include "OOVMSourceInfo.h"

#include <cctype>
#include <climits>
#include <mutex>

#include "record_tokens.h"

void OOVMSourceInfo::Reset() {
    const std::unique_lock<std::shared_mutex> lock(tablesMutex);
    // Records that others refer to go last: functions and classes refer to types and to each other,
    // but no destructor follows a reference, so the order only matters for clarity.
    openFunction.reset();
    currentClass = nullptr;
    currentFunction = nullptr;
    currentEnum = nullptr;
    currentClassName.clear();
    currentEnumName.clear();
    CurrentDefinitionLine.clear();
    positionCounter = 0;
    // The source texts are keyed by instruction records of this load: a later load may reuse
    // their addresses, so the table goes with them.
    sourceTexts.clear();
    classMap.clear();
    enumMap.clear();
    functionMap.clear();
    functionIndexMap.clear();
    functionsByIndex.assign(1, nullptr);
    staticNumberMap.clear();
    staticNameMap.clear();
    staticVariables.clear();
    typeMap.clear();
    typeIndexMap.clear();
    typeNameMap.assign(1, std::string());
    typeCounter = 0;
    classIndexMap.clear();
    classNameMap.clear();
    ClassCount = 0;
    NextClassIndex = 1;
    TypeCount = 0;
    ViewPositions.clear();
    ViewMemberOffsets.clear();
    callgraph_clear(classGraph);
    TypecastNumbers.clear();
    TypecastOffsets.clear();
    ShortClassIndices.clear();
    VirtualFunctionTables.clear();
    TypeClassIndex.clear();
    ClassTypeIndex.clear();
    TypeSize.clear();
    TypeInitialImage.clear();
    TypeArrayDescriptors.clear();
    ArrayDescriptors.clear();
    descriptorNumbers.clear();
    LocalHeaderImages.clear();
    SynGlobalVarDecls.clear();
    GlobalVarDecls.clear();
    globalDeclarations.clear();
    globalVariableTypes.clear();
    // Set-up's tables refer to the records freed above: none may hand them out after the reset.
    FunctionStartPc.clear();
    FunctionEndPc.clear();
    FunctionAtStartPc.clear();
    FunctionOfPc.clear();
    SourceInstructionsByPc.clear();
    PcsOfSourceInstructions.clear();
    StaticAddressByName.clear();
    StaticAtAddress.clear();
    PragmaCounter = 0;
    PragmaTexts.clear();
    FlatProgram.clear();
    ProgramLength = 0;
    SourceLineOfPc.clear();
    ErrorFlagOfPc.clear();
    for (auto* table : {&StartPcTable, &FunctionKindTable, &ParamWordsTable, &LocalWordsTable, &ReturnWordsTable,
                        &ClassIndexTable}) {
        table->clear();
    }
    GlobalsSize = 0;
    GuardedCommandTable.clear();
}

void OOVMSourceInfo::ForgetClasses() {
    currentClassName.clear();
    CurrentDefinitionLine.clear();
    currentClass = nullptr;
    classMap.clear();
}

/* ---- Text operations ---- */

namespace {

// Positions a (first "||"), b (next "||" at or after a + 2) and c (first "::" at or after a + 2);
// true when the name between a and b has a class part, that is c exists before b.
bool class_part_bounds(const std::string& sig, std::size_t& a, std::size_t& c) {
    a = sig.find("||");
    if (a == std::string::npos) return false;
    const std::size_t b = sig.find("||", a + 2);
    c = sig.find("::", a + 2);
    return c != std::string::npos && b != std::string::npos && c < b;
}

}  // namespace

std::string OOVMSourceInfo::ClassOfSignature(const std::string& signature) {
    std::size_t a = 0;
    std::size_t c = 0;
    if (!class_part_bounds(signature, a, c)) return {};
    return signature.substr(a + 2, c - (a + 2));
}

std::string OOVMSourceInfo::StripClassFromSignature(const std::string& signature) {
    std::size_t a = 0;
    std::size_t c = 0;
    if (!class_part_bounds(signature, a, c)) return {};
    std::string stripped = signature;
    stripped.erase(a + 2, c + 2 - (a + 2));
    return stripped;
}

std::int32_t OOVMSourceInfo::CountNameParts(std::string name) {
    std::int32_t n = 0;
    while (!name.empty()) {
        ++n;
        const std::size_t pos = name.find("::");
        name.erase(0, pos == std::string::npos ? name.size() : pos + 2);
    }
    return n;
}

std::string int_to_text(std::int64_t value) { return std::to_string(value); }

// Both over the engine's one tokenizer (cut_token).
std::string first_field(const std::string& text) {
    std::string rest = text;
    return cut_token(rest, "|");
}

std::string text_after_first_field(const std::string& text) {
    std::string rest = text;
    cut_token(rest, "|");
    return rest;
}

std::int32_t is_virtual_view(const std::string& text) {
    return text.find(":VIRTUAL:") != std::string::npos ? 1 : 0;
}

