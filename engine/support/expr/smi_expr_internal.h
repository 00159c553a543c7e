/*
 * Helpers shared by the files of the smi_expr module; not part of its interface.
 */
#ifndef SMI_EXPR_INTERNAL_H
#define SMI_EXPR_INTERNAL_H

#include <cstddef>
#include <vector>

#include "smi_expr.h"

constexpr uint32_t SMI_EXPR_REPR_MASK = 0x7u;
constexpr uint32_t SMI_EXPR_DIR_BIT = 0x8u;
constexpr uint32_t SMI_EXPR_HEAD_BIT = 0x10u;
constexpr uint32_t SMI_EXPR_TYPE_MASK = 0xffu << 5;

inline uint32_t smi_expr_repr(const SmiExpr* e) { return e->header & SMI_EXPR_REPR_MASK; }

// Types that may be bound to a symlib_object.
inline bool smi_expr_type_holds_object(int type) {
  switch (type) {
    case SMI_EXPR_INDEX:
    case SMI_EXPR_SELECT:
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT:
    case SMI_EXPR_RANGE:
    case SMI_EXPR_FUNCTION:
      return true;
    default:
      return false;
  }
}

// Types that may hold a name text.
inline bool smi_expr_type_holds_name(int type) {
  switch (type) {
    case SMI_EXPR_SELECT:
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT:
    case SMI_EXPR_FUNCTION:
      return true;
    default:
      return false;
  }
}

// True when the node owns a text in its value (a name text or a STRING's text).
inline bool smi_expr_holds_text(const SmiExpr* e) {
  if (smi_expr_repr(e) != SMI_EXPR_REPR_TEXT) return false;
  int type = smi_expr_type_get(e);
  return type == SMI_EXPR_STRING || smi_expr_type_holds_name(type);
}

inline bool smi_expr_is_identifier(const SmiExpr* e) {
  int type = smi_expr_type_get(e);
  return type == SMI_EXPR_IDENTIFIER || type == SMI_EXPR_PRIMED_IDENTIFIER;
}

// A copy of the node alone (header bits 0-4 and type, value, client word), without children.
SmiExpr* smi_expr_copy_node_only(const SmiExpr* e);

// Allocation with the memory exit ("<who>: not enough memory!").
void* smi_expr_xmalloc(size_t size, const char* who);
// strdup with the memory exit; null stays null.
char* smi_expr_xstrdup(const char* text);
// The type's name, or "<unknown>" for a number outside the table.
const char* smi_expr_type_name_safe(int type);

// The explicit stack of the tree walks that must not recurse along a long chain: the first
// entries live in the object, so that the common small trees need no allocation.
template <typename T, size_t N = 32>
class SmiExprStack {
 public:
  void push(const T& v) {
    if (n_ < N) buf_[n_] = v;
    else spill_.push_back(v);
    ++n_;
  }
  T pop() {
    --n_;
    if (n_ < N) return buf_[n_];
    T v = spill_.back();
    spill_.pop_back();
    return v;
  }
  bool empty() const { return n_ == 0; }

 private:
  T buf_[N];
  std::vector<T> spill_;
  size_t n_ = 0;
};

#endif
