// The sorted index of listlib's containers: a height-balanced tree of group representatives,
// threaded through the containers' own nodes (see listlib_internal.h).

#include "listlib_internal.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void treeMisuse(const char *message) {
  fputs(message, stdout);
  exit(1);
}

inline int heightOf(const listlib_node *c) {
  return c == nullptr ? 0 : 1 + (c->heightLeft > c->heightRight ? c->heightLeft : c->heightRight);
}

// Makes `n` take `old`'s place as a child of `parent` (or nothing when `old` had no parent).
inline void replaceChild(listlib_node *parent, listlib_node *old, listlib_node *n) {
  if (parent == nullptr) return;
  if (parent->left == old)
    parent->left = n;
  else
    parent->right = n;
}

inline listlib_node *leftmost(listlib_node *n) {
  while (n->left != nullptr) n = n->left;
  return n;
}

inline listlib_node *rightmost(listlib_node *n) {
  while (n->right != nullptr) n = n->right;
  return n;
}

// Applies the rebalancing step from `x` upwards and returns the root. The walk stops early where
// a subtree's height comes out as its parent has it stored: nothing above can change then.
listlib_node *rebalanceUp(listlib_node *root, listlib_node *x) {
  for (;;) {
    listlib_node *p = x->parent;
    int before = p == nullptr ? -1 : (p->left == x ? p->heightLeft : p->heightRight);
    listlib_node *top = AVL_balance(x) != 0 ? x->parent : x;  // after a rotation, x moved down
    if (p == nullptr) return top;
    if (heightOf(top) == before) return root;
    x = p;
  }
}

// `n` becomes a tree leaf under `parent` (or the root) and the only member of its group.
inline void makeRep(listlib_node *n, listlib_node *parent) {
  n->parent = parent;
  n->left = n->right = nullptr;
  n->nextEqual = n->prevEqual = n;
  n->heightLeft = n->heightRight = 0;
  n->isRep = true;
}

// `n` joins the group of representative `r` as its last member.
inline void joinGroup(listlib_node *r, listlib_node *n) {
  listlib_node *tail = r->prevEqual;
  tail->nextEqual = n;
  n->prevEqual = tail;
  n->nextEqual = r;
  r->prevEqual = n;
  n->isRep = false;
  n->parent = n->left = n->right = nullptr;
  n->heightLeft = n->heightRight = 0;
}

// Walks down from the root; joins an equal group (unique == false) or reports it (unique ==
// true); otherwise hangs n as a new leaf and rebalances.
listlib_node *insertNode(listlib_list *l, listlib_node *n, bool unique) {
  if (l->root == nullptr) {
    makeRep(n, nullptr);
    l->root = n;
    return nullptr;
  }
  listlib_node *c = l->root;
  for (;;) {
    int cmp = l->compare(c->elem, n->elem);
    if (cmp == 0) {
      if (unique) return c;
      joinGroup(c, n);
      return nullptr;
    }
    listlib_node *child = cmp < 0 ? c->right : c->left;
    if (child == nullptr) {
      makeRep(n, c);
      if (cmp < 0) {
        c->right = n;
        c->heightRight = 1;
      } else {
        c->left = n;
        c->heightLeft = 1;
      }
      break;
    }
    c = child;
  }
  l->root = rebalanceUp(l->root, c);
  return nullptr;
}

}  // namespace

void AVL_insert(listlib_list *l, listlib_node *n) {
  if (!listlib_indexed(l)) return;
  insertNode(l, n, false);
}

listlib_node *listlib_avlInsertUnique(listlib_list *l, listlib_node *n) {
  return insertNode(l, n, true);
}

listlib_node *listlib_avlRep(listlib_node *n) {
  while (!n->isRep) n = n->prevEqual;
  return n;
}

void AVL_delete(listlib_list *l, listlib_node *n) {
  if (!n->isRep) {  // a later member of a group: leave the ring
    n->prevEqual->nextEqual = n->nextEqual;
    n->nextEqual->prevEqual = n->prevEqual;
    return;
  }
  if (n->nextEqual != n) {  // the next member takes the representative's place in the tree
    listlib_node *m = n->nextEqual;
    m->prevEqual = n->prevEqual;
    n->prevEqual->nextEqual = m;
    m->isRep = true;
    m->parent = n->parent;
    m->left = n->left;
    m->right = n->right;
    m->heightLeft = n->heightLeft;
    m->heightRight = n->heightRight;
    if (m->left != nullptr) m->left->parent = m;
    if (m->right != nullptr) m->right->parent = m;
    replaceChild(n->parent, n, m);
    if (l->root == n) l->root = m;
    return;
  }
  listlib_node *parent = n->parent;
  listlib_node *start;
  if (n->left == nullptr || n->right == nullptr) {
    listlib_node *child = n->left != nullptr ? n->left : n->right;
    replaceChild(parent, n, child);
    if (child != nullptr) child->parent = parent;
    if (parent == nullptr) {  // n was the root; its only subtree is balanced already
      l->root = child;
      return;
    }
    start = parent;
  } else {
    listlib_node *s = leftmost(n->right);
    if (s == n->right) {
      s->left = n->left;
      n->left->parent = s;
      start = s;
    } else {
      listlib_node *sp = s->parent;
      sp->left = s->right;
      if (s->right != nullptr) s->right->parent = sp;
      s->left = n->left;
      s->right = n->right;
      s->heightLeft = n->heightLeft;  // what n's parent has stored stays true until the walk
      s->heightRight = n->heightRight;  // reaches s
      n->left->parent = s;
      n->right->parent = s;
      start = sp;
    }
    replaceChild(parent, n, s);
    s->parent = parent;
    if (parent == nullptr) l->root = s;
  }
  l->root = rebalanceUp(l->root, start);
}

listlib_node *AVL_find(listlib_list *l, listlib_elem e) {
  listlib_node *c = l->root;
  while (c != nullptr) {
    int cmp = l->compare(c->elem, e);
    if (cmp == 0) return c;
    c = cmp < 0 ? c->right : c->left;
  }
  return nullptr;
}

listlib_node *AVL_firstBySort(listlib_list *l) {
  if (l == nullptr) treeMisuse("\nAVL_firstBySort: Parameter is NULL.\n\n");
  if (l->root == nullptr) treeMisuse("\nAVL_firstBySort: liste->root is NULL.\n\n");
  return leftmost(l->root);
}

listlib_node *AVL_lastBySort(listlib_list *l) {
  if (l == nullptr) treeMisuse("\nAVL_lastBySort: Parameter is NULL.\n\n");
  if (l->root == nullptr) treeMisuse("\nAVL_lastBySort: liste->root is NULL.\n\n");
  return rightmost(l->root)->prevEqual;
}

listlib_node *AVL_nextBySort(listlib_node *n) {
  if (n == nullptr) treeMisuse("\nAVL_nextBySort: Parameter is NULL\n\n");
  listlib_node *r = n->nextEqual;
  if (!r->isRep) return r;  // the next member of n's group
  if (r->right != nullptr) return leftmost(r->right);
  listlib_node *p = r->parent;
  while (p != nullptr && r == p->right) {
    r = p;
    p = p->parent;
  }
  return p;
}

listlib_node *AVL_prevBySort(listlib_node *n) {
  if (n == nullptr) treeMisuse("\nAVL_prevBySort: Paramater is NULL.\n\n");
  if (!n->isRep) return n->prevEqual;
  listlib_node *p;
  if (n->left != nullptr) {
    p = rightmost(n->left);
  } else {
    listlib_node *c = n;
    p = n->parent;
    while (p != nullptr && c == p->left) {
      c = p;
      p = p->parent;
    }
    if (p == nullptr) return nullptr;
  }
  return p->prevEqual;  // the last member of that group
}

int AVL_balance(listlib_node *x) {
  x->heightLeft = static_cast<short>(heightOf(x->left));
  x->heightRight = static_cast<short>(heightOf(x->right));
  int balance = x->heightRight - x->heightLeft;
  if (balance < -1) {
    listlib_node *l = x->left;
    if (l->heightRight - l->heightLeft > 0) AVL_linksDrehung(l);
    AVL_rechtsDrehung(x);
    return -1;
  }
  if (balance >= 2) {
    listlib_node *r = x->right;
    if (r->heightRight - r->heightLeft < 0) AVL_rechtsDrehung(r);
    AVL_linksDrehung(x);
    return 1;
  }
  return 0;
}

listlib_node *AVL_linksDrehung(listlib_node *x) {
  if (x == nullptr) treeMisuse("AVL_linksDrehung(): Parameter is NULL\n");
  listlib_node *y = x->right;
  if (y == nullptr) treeMisuse("AVL_linksDrehung(): right == NULL\n");
  listlib_node *p = x->parent;
  listlib_node *inner = y->left;
  y->parent = p;
  replaceChild(p, x, y);
  y->left = x;
  x->parent = y;
  x->right = inner;
  if (inner != nullptr) inner->parent = x;
  x->heightRight = static_cast<short>(heightOf(inner));
  y->heightLeft = static_cast<short>(heightOf(x));
  if (p != nullptr) {
    if (p->left == y)
      p->heightLeft = static_cast<short>(heightOf(y));
    else
      p->heightRight = static_cast<short>(heightOf(y));
  }
  return y;
}

listlib_node *AVL_rechtsDrehung(listlib_node *x) {
  if (x == nullptr) treeMisuse("AVL_rechtsDrehung(): Parameter is NULL\n");
  listlib_node *y = x->left;
  if (y == nullptr) treeMisuse("AVL_rechtsDrehung(): left == NULL\n");
  listlib_node *p = x->parent;
  listlib_node *inner = y->right;
  y->parent = p;
  replaceChild(p, x, y);
  y->right = x;
  x->parent = y;
  x->left = inner;
  if (inner != nullptr) inner->parent = x;
  x->heightLeft = static_cast<short>(heightOf(inner));
  y->heightRight = static_cast<short>(heightOf(x));
  if (p != nullptr) {
    if (p->left == y)
      p->heightLeft = static_cast<short>(heightOf(y));
    else
      p->heightRight = static_cast<short>(heightOf(y));
  }
  return y;
}

int AVL_height(listlib_node *n) {
  if (n == nullptr) return 0;
  return n->heightLeft > n->heightRight ? n->heightLeft : n->heightRight;
}
