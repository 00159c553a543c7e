/*
 * listlib internals: the records behind the handles of listlib.h, shared by the library's source
 * files and its tests. Callers of the containers use listlib.h only.
 *
 * Node: one per element, on the container's doubly linked list (prev/next). With a sorted index,
 * each node also belongs to exactly one group of equal elements. A group is a ring through
 * nextEqual/prevEqual in insertion order; its first member (isRep) is the representative and is the
 * only member linked into the tree (parent/left/right, heights). A node alone in its group is its
 * own ring. The ring makes joining a group, leaving it and stepping back in it constant time, and
 * lets the last member reach the representative in one step.
 *
 * Heights: 0 when there is no child on that side, else 1 plus the larger height of that child.
 */
#ifndef QMX_LISTLIB_INTERNAL_H
#define QMX_LISTLIB_INTERNAL_H

#include "listlib.h"

#include <cstddef>

struct listlib_node {
  listlib_node *prev;       // list order
  listlib_node *next;
  listlib_node *parent;     // sorted index; representatives only
  listlib_node *left;
  listlib_node *right;
  listlib_node *nextEqual;  // ring of the group, insertion order
  listlib_node *prevEqual;
  listlib_node *twin;       // scratch link while the container is duplicated
  listlib_elem elem;
  short heightLeft;
  short heightRight;
  bool isRep;
};

enum { LISTLIB_EXC_SLOTS = 7 };

struct listlib_list {
  listlib_node *root;        // sorted index; null when empty or when no index is kept
  int length;
  listlib_node *first;
  listlib_node *last;
  listlib_iterator *iterators;  // chain of the iterators on this container, newest first
  int kind;                  // LISTLIB_LIST or LISTLIB_SET
  listlib_compareFct compare;
  int orderStatus;
  listlib_freeFct freeFct;
  listlib_copyFct copy;
  listlib_excFct *excTable;  // LISTLIB_EXC_SLOTS handlers; null until the first is registered
};

struct listlib_iterator {
  listlib_list *list;
  listlib_node *node;
  listlib_iterator *prev;    // iterator chain of the container
  listlib_iterator *next;
};

/* The container keeps a sorted index. */
inline bool listlib_indexed(const listlib_list *l) {
  return l->compare != nullptr && l->orderStatus == COMPARE_INDUCES_ORDER;
}

/* Heap memory of the library: counted in listlib_memoryUsed; exhaustion aborts. */
void *listlib_alloc(size_t size);
void *listlib_realloc(void *p, size_t oldSize, size_t newSize);
[[noreturn]] void listlib_outOfMemory(void);

/* Record of the live container handles (the double-free check reads no freed memory). */
void listlib_liveAdd(const void *handle);
/* 0: was live and is now recorded as freed; 1: freed already; 2: never a container. */
int listlib_liveRemove(const void *handle);
size_t listlib_liveCount(void);

/* Sorted index: inserts n unless the index holds an equal element, which is then returned
 * (n stays out of the index). Returns null when n was inserted. */
listlib_node *listlib_avlInsertUnique(listlib_list *l, listlib_node *n);
/* The representative of n's group. */
listlib_node *listlib_avlRep(listlib_node *n);

/* Number of node blocks the pool holds (for tests). */
size_t listlib_poolBlockCount(void);
enum { LISTLIB_POOL_BLOCK = 100 };

#endif
