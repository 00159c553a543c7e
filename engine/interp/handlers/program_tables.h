/* Bounds-checked reads of the loaded program's run-time tables, as the instruction handlers need
 * them.
 *
 * The handlers take class words, references, function indices, virtual slots and type indices
 * from memory and from the program; any of them may be damaged or wrong. Every reader here answers
 * "none" (false, -1 or 0, as documented) for an index outside its table, so that a handler never
 * reads outside the program tables and can raise its run-time error instead. The tables themselves
 * belong to the program model (OOVMSourceInfo); nothing here writes them.
 *
 * Class tables, by class index k (the number a class word holds, 1 .. NextClassIndex - 1):
 * ViewPositions (the subobject offset: how many words the part with class word k lies behind the
 * start of its complete object), ViewMemberOffsets (member number -> word offset in the complete
 * object), ShortClassIndices, TypecastNumbers (by short class index, then target class index: the
 * cast number, negative when impossible), TypecastOffsets (by class index and cast number: the
 * offset of the target part in the complete object, negative when there is none),
 * VirtualFunctionTables, ClassTypeIndex. Function tables by function index 1 .. N.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "OOVMSourceInfo.h"

namespace program_tables {

using S = OOVMSourceInfo;

template <typename T>
inline bool in(const std::vector<T>& v, std::int64_t i) {
    return i >= 0 && static_cast<std::uint64_t>(i) < v.size();
}

/* ---- Classes ---- */

// Whether k is a class index with entries in the class tables.
inline bool IsClass(std::int32_t k) { return k > 0 && k < S::NextClassIndex && in(S::ViewPositions, k); }

// Subobject offset of class index k (IsClass(k) must hold).
inline std::int32_t SubobjectOffset(std::int32_t k) { return S::ViewPositions[static_cast<std::size_t>(k)]; }

// The word offset of member r in the complete object whose part has class word k; false when k or
// r has no entry.
inline bool MemberOffset(std::int32_t k, std::int32_t r, std::int32_t* offset) {
    if (!IsClass(k) || !in(S::ViewMemberOffsets, k)) return false;
    const std::vector<std::int32_t>& row = S::ViewMemberOffsets[static_cast<std::size_t>(k)];
    if (!in(row, r)) return false;
    *offset = row[static_cast<std::size_t>(r)];
    return true;
}

// The cast row of the part with class word k (by its short class index), or null when it has none.
inline const std::vector<std::int32_t>* CastRow(std::int32_t k) {
    if (!IsClass(k) || !in(S::ShortClassIndices, k)) return nullptr;
    const std::int32_t s = S::ShortClassIndices[static_cast<std::size_t>(k)];
    if (!in(S::TypecastNumbers, s)) return nullptr;
    const std::vector<std::int32_t>& row = S::TypecastNumbers[static_cast<std::size_t>(s)];
    return row.empty() ? nullptr : &row;
}

// The offset, from the start of the complete object, of the part of class c in the object whose
// part has class word k, given k's cast row; negative when the object has no such part.
inline std::int32_t CastOffset(const std::vector<std::int32_t>& row, std::int32_t k, std::int32_t c) {
    if (!in(row, c) || !in(S::TypecastOffsets, k)) return -1;
    const std::int32_t n = row[static_cast<std::size_t>(c)];
    const std::vector<std::int32_t>& offsets = S::TypecastOffsets[static_cast<std::size_t>(k)];
    if (n < 0 || !in(offsets, n)) return -1;
    return offsets[static_cast<std::size_t>(n)];
}

// The function in slot i of the virtual-function table of class index k; -1 when there is none.
inline std::int32_t VirtualFunction(std::int32_t k, std::int32_t slot) {
    if (!IsClass(k) || !in(S::VirtualFunctionTables, k)) return -1;
    const std::vector<std::int32_t>& table = S::VirtualFunctionTables[static_cast<std::size_t>(k)];
    if (!in(table, slot)) return -1;
    const std::int32_t f = table[static_cast<std::size_t>(slot)];
    return f > 0 ? f : -1;
}

// The type index of class index k, 0 when none.
inline std::int32_t ClassType(std::int32_t k) {
    return k > 0 && in(S::ClassTypeIndex, k) ? S::ClassTypeIndex[static_cast<std::size_t>(k)] : 0;
}

/* ---- Types ---- */

inline bool IsType(std::int32_t t) { return in(S::TypeSize, t); }
inline std::int32_t TypeWords(std::int32_t t) { return IsType(t) ? S::TypeSize[static_cast<std::size_t>(t)] : 0; }
// Class index of type t: -1 for a type that is no class (and for an index outside the table).
inline std::int32_t TypeClass(std::int32_t t) {
    return in(S::TypeClassIndex, t) ? S::TypeClassIndex[static_cast<std::size_t>(t)] : -1;
}

/* ---- Functions ---- */

// Whether f is a function index with entries in the function tables.
inline bool IsFunction(std::int32_t f) {
    return f > 0 && in(S::functionsByIndex, f) && S::functionsByIndex[static_cast<std::size_t>(f)] != nullptr &&
           in(S::StartPcTable, f) && in(S::ParamWordsTable, f) && in(S::LocalWordsTable, f) &&
           in(S::ReturnWordsTable, f) && in(S::FunctionKindTable, f) && in(S::ClassIndexTable, f);
}

}  // namespace program_tables
