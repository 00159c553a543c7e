// Nodes of SMI expression trees: creation, copy, release, fields, order and equality.
#include "smi_expr.h"

#include <cstdlib>
#include <cstring>

SmiExpr* smi_expr_new_node(int type) {
  SmiExpr* e = static_cast<SmiExpr*>(calloc(1, sizeof(SmiExpr)));
  if (e) e->header = (static_cast<uint32_t>(type) & 0xffu) << 5;
  return e;
}
