// Shared helpers of the listlib tests: counted test elements and a structural check of a
// container (list links, index shape, heights, balance, group rings).
#ifndef QMX_LISTLIB_TEST_UTIL_H
#define QMX_LISTLIB_TEST_UTIL_H

#include "listlib_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace listlib_test {

// A heap element ordered by key; id tells equal elements apart. `live` counts the elements that
// exist, so that leaks and double frees show.
struct Item {
  int key;
  int id;
};

inline int &liveItems() {
  static int live = 0;
  return live;
}

inline listlib_elem item(int key, int id = 0) {
  ++liveItems();
  return new Item{key, id};
}
inline int keyOf(listlib_elem e) { return static_cast<Item *>(e)->key; }
inline int idOf(listlib_elem e) { return static_cast<Item *>(e)->id; }

inline int itemCompare(listlib_elem stored, listlib_elem sought) {
  int a = keyOf(stored), b = keyOf(sought);
  return a < b ? -1 : (a > b ? 1 : 0);
}
inline listlib_elem itemCopy(listlib_elem e) { return item(keyOf(e), idOf(e)); }
inline void itemFree(listlib_elem e) {
  --liveItems();
  delete static_cast<Item *>(e);
}

// A container of Items with all three callbacks.
inline list_t itemContainer(int kind, int orderStatus) {
  list_t l = list_new(kind);
  list_setCompare(l, itemCompare, orderStatus);
  list_setCopy(l, itemCopy);
  list_setFree(l, itemFree);
  return l;
}

// Keys in list order.
inline std::vector<int> keys(list_t l) {
  std::vector<int> r;
  for (listlib_node *n = l->first; n != nullptr; n = n->next) r.push_back(keyOf(n->elem));
  return r;
}

// (key, id) pairs in sorted order, walking the index forward.
inline std::vector<std::pair<int, int>> sortedWalk(list_t l) {
  std::vector<std::pair<int, int>> r;
  if (l->root == nullptr) return r;
  for (listlib_node *n = AVL_firstBySort(l); n != nullptr; n = AVL_nextBySort(n))
    r.emplace_back(keyOf(n->elem), idOf(n->elem));
  return r;
}

// The same walking backward from the last, returned in forward order.
inline std::vector<std::pair<int, int>> sortedWalkBackward(list_t l) {
  std::vector<std::pair<int, int>> r;
  if (l->root == nullptr) return r;
  for (listlib_node *n = AVL_lastBySort(l); n != nullptr; n = AVL_prevBySort(n))
    r.insert(r.begin(), {keyOf(n->elem), idOf(n->elem)});
  return r;
}

// Checks the subtree at `n`; returns its height (1 + larger child height) and counts its nodes
// including group members.
inline int checkSubtree(list_t l, listlib_node *n, listlib_node *parent, size_t &count,
                        std::string &error) {
  if (n == nullptr) return 0;
  if (!n->isRep) error += "tree node is no representative; ";
  if (n->parent != parent) error += "wrong parent link; ";
  if (n->left != nullptr && l->compare(n->left->elem, n->elem) >= 0) error += "left not smaller; ";
  if (n->right != nullptr && l->compare(n->right->elem, n->elem) <= 0) error += "right not larger; ";
  int hl = checkSubtree(l, n->left, n, count, error);
  int hr = checkSubtree(l, n->right, n, count, error);
  if (n->heightLeft != hl || n->heightRight != hr) error += "stale height; ";
  if (hr - hl < -1 || hr - hl > 1) error += "unbalanced; ";
  // The group ring.
  listlib_node *m = n;
  do {
    ++count;
    if (m->nextEqual->prevEqual != m) error += "broken ring; ";
    if (m != n && (m->isRep || l->compare(m->elem, n->elem) != 0)) error += "wrong group member; ";
    m = m->nextEqual;
  } while (m != n && count < 100000000);
  return 1 + (hl > hr ? hl : hr);
}

// Empty when the container is consistent, else what is wrong.
inline std::string checkContainer(list_t l) {
  std::string error;
  int count = 0;
  listlib_node *prev = nullptr;
  for (listlib_node *n = l->first; n != nullptr; n = n->next) {
    if (n->prev != prev) error += "wrong prev link; ";
    prev = n;
    ++count;
  }
  if (l->last != prev) error += "wrong last node; ";
  if (count != l->length) error += "length differs from node count; ";
  if (listlib_indexed(l)) {
    size_t inTree = 0;
    checkSubtree(l, l->root, nullptr, inTree, error);
    if (inTree != static_cast<size_t>(l->length)) error += "index misses nodes; ";
  } else if (l->root != nullptr) {
    error += "index without order; ";
  }
  return error;
}

// A regular expression matching `text` literally.
inline std::string literal(const std::string &text) {
  std::string r;
  for (char c : text) {
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r;
}

// Runs `statement` in a death test with standard output sent to standard error, so that the
// messages printed on standard output can be matched.
#define LISTLIB_STDOUT(statement) \
  do {                            \
    fflush(stdout);               \
    dup2(2, 1);                   \
    statement;                    \
  } while (0)

}  // namespace listlib_test

#endif
