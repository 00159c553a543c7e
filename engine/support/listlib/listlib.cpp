// listlib containers: lists, sets and iterators over the node pool and the sorted index.

#include "listlib_internal.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// ---- Fatal misuse -------------------------------------------------------------------------------

[[noreturn]] void nullParam(const char *op) {
  fprintf(stderr, "listlib(%s): Parameter ist NULL.\n", op);
  abort();
}

[[noreturn]] void missingFct(const char *op, const char *fct) {
  fprintf(stderr, "listlib(%s): Standardfunktion %s ist NULL\n", op, fct);
  abort();
}

[[noreturn]] void noOrder(const char *op) {
  printf("%s: compare Funktion hat Status COMPARE_INDUCES_NO_ORDER", op);
  // abort() does not have to flush stdio buffers, so without this flush a buffered stdout could
  // lose the message.
  fflush(stdout);
  abort();
}

[[noreturn]] void misuseOnStdout(const char *message) {
  fputs(message, stdout);
  fflush(stdout);
  abort();
}

// Takes the public function's name, so a message from a shared helper still names the entry point
// the caller used.
inline void need(const void *handle, const char *op) {
  if (handle == nullptr) nullParam(op);
}

inline void needCompare(const listlib_list *l, const char *op) {
  if (l->compare == nullptr) missingFct(op, "compare");
}

inline void needCopy(const listlib_list *l, const char *op) {
  if (l->copy == nullptr) missingFct(op, "copy");
}

// Checks compare first, so a container with no compare function is reported as such and not as one
// that lacks an order.
inline void needOrder(const listlib_list *l, const char *op) {
  needCompare(l, op);
  if (l->orderStatus != COMPARE_INDUCES_ORDER) noOrder(op);
}

// ---- Small helpers ------------------------------------------------------------------------------

inline void callExc(const listlib_list *l, int slot, void *handle, listlib_elem e) {
  // Both the table and its single slots may be null, which means nobody listens. Slot 1 reports an
  // element refused or dropped as a duplicate, 2 a prepend, 3 an append or set insert, 4 a delete
  // by element, 5 a delete through an iterator, 6 an insert or value change through an iterator.
  // The handle is the iterator for slots 5 and 6 and the container for the others.
  if (l->excTable != nullptr && l->excTable[slot] != nullptr) l->excTable[slot](handle, e, 0);
}

// Without a free function the container just drops its elements, so their memory stays the
// business of whoever made them. Null elements are not passed to the callback.
inline void freeElem(const listlib_list *l, listlib_elem e) {
  if (l->freeFct != nullptr && e != nullptr) l->freeFct(e);
}

list_t newRecord(int kind) {
  auto *l = static_cast<listlib_list *>(listlib_alloc(sizeof(listlib_list)));
  // Zeroing is what makes the record a valid empty container: no nodes, no root, no iterators, no
  // callbacks, no handler table, length 0.
  memset(l, 0, sizeof *l);
  l->kind = kind;
  // Registers the record so that freeImpl can tell a live container from one already freed or
  // never allocated.
  listlib_liveAdd(l);
  return l;
}

// A new empty container with the kind and callbacks of `l`.
list_t newLike(const listlib_list *l) {
  list_t r = newRecord(l->kind);
  r->compare = l->compare;
  r->orderStatus = l->orderStatus;
  r->freeFct = l->freeFct;
  r->copy = l->copy;
  // The handler table is not carried over, so handlers registered on `l` do not fire for the new
  // container.
  return r;
}

// Freed iterator records are kept for reuse: iterators are made and dropped at every step of a
// walk. The address-sanitizer build frees them at once, so that it sees a freed iterator's use.
listlib_iterator *iteratorCache = nullptr;
// Number of records chained through `next` from iteratorCache. The cache is shared by all
// containers, so a record freed in one may be reused in another.
int iteratorCacheSize = 0;
// Whether the build checks addresses (gcc names it with a macro, clang with a feature test).
#if defined(__SANITIZE_ADDRESS__)
#define QMX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QMX_ASAN 1
#endif
#endif
#if defined(QMX_ASAN)
// With a limit of 0 the size test in releaseIterator fails at once and the record goes straight to
// free().
constexpr int kIteratorCacheMax = 0;
#else
constexpr int kIteratorCacheMax = 1024;
#endif

// Takes a cached record if there is one, otherwise allocates. The iterator is pushed on the front
// of the container's own chain, which lets the container release leftover iterators when it goes
// away.
list_iterator_t newIterator(listlib_list *l, listlib_node *n) {
  listlib_iterator *it = iteratorCache;
  if (it != nullptr) {
    iteratorCache = it->next;
    --iteratorCacheSize;
  } else {
    it = static_cast<listlib_iterator *>(listlib_alloc(sizeof(listlib_iterator)));
  }
  // A recycled record still holds its old values, so all four fields are set here.
  it->list = l;
  it->node = n;
  it->prev = nullptr;
  it->next = l->iterators;
  if (l->iterators != nullptr) l->iterators->prev = it;
  l->iterators = it;
  return it;
}

// Does not unlink the record from its container. It may overwrite `next`, so a caller walking a
// chain must read `next` beforehand.
void releaseIterator(listlib_iterator *it) {
  if (iteratorCacheSize < kIteratorCacheMax) {
    it->next = iteratorCache;
    iteratorCache = it;
    ++iteratorCacheSize;
  } else {
    free(it);
  }
}

// Unlinks without a search: a null `prev` marks the head of the container's chain, whose start
// pointer then has to move.
void freeIterator(listlib_iterator *it) {
  listlib_list *l = it->list;
  if (it->prev != nullptr)
    it->prev->next = it->next;
  else
    l->iterators = it->next;
  if (it->next != nullptr) it->next->prev = it->prev;
  releaseIterator(it);
}

// List links.
void linkAfter(listlib_list *l, listlib_node *after, listlib_node *n) {
  // Only the links change here; length and index are up to the caller. With a null `after` and a
  // list A, B, the node gets next = A, A gets prev = n, and `first` becomes n. In an empty list
  // both `first` and `last` become n.
  n->prev = after;
  n->next = after != nullptr ? after->next : l->first;
  if (n->next != nullptr)
    n->next->prev = n;
  else
    l->last = n;
  if (after != nullptr)
    after->next = n;
  else
    l->first = n;
}

// Leaves the node's own links, the length and the index alone. Null neighbours mean the node was
// an end of the list, so `first` or `last` moves instead.
void unlink(listlib_list *l, listlib_node *n) {
  if (n->prev != nullptr)
    n->prev->next = n->next;
  else
    l->first = n->next;
  if (n->next != nullptr)
    n->next->prev = n->prev;
  else
    l->last = n->prev;
}

// The node of an element equal to `e`: through the index, else the first in list order.
listlib_node *findNode(listlib_list *l, listlib_elem e) {
  // The linear path below calls compare without testing it, so callers have to run needCompare
  // first.
  if (listlib_indexed(l)) return AVL_find(l, e);
  for (listlib_node *n = l->first; n != nullptr; n = n->next)
    if (l->compare(n->elem, e) == 0) return n;
  return nullptr;
}

// Takes `n` out of the index and the list, frees its element and gives the node back.
void removeNode(listlib_list *l, listlib_node *n) {
  // The node leaves index and list before its element is freed and the node released. Iterators
  // are not adjusted: one that stands on `n` must be moved away first, as it_delete_FI does.
  if (listlib_indexed(l)) AVL_delete(l, n);
  unlink(l, n);
  freeElem(l, n->elem);
  --l->length;
  listlib_nodeRelease(n);
}

// Enters a new node for `e` into the index (with the set rule) and links it after `after` (null:
// at the front). Returns null, or the held equal element's node when a set refuses `e`; the
// caller then disposes of `e`.
listlib_node *addNode(listlib_list *l, listlib_node *after, listlib_elem e, const char *op) {
  bool set = l->kind == LISTLIB_SET;
  // A set without an index needs a linear search, and so a compare function, before anything is
  // allocated. Plain lists skip this, which is why they can be filled without any compare.
  if (set && !listlib_indexed(l)) {
    needCompare(l, op);
    if (listlib_node *held = findNode(l, e)) return held;
  }
  listlib_node *n = listlib_nodeAlloc();
  n->elem = e;
  if (listlib_indexed(l)) {
    if (set) {
      // In an indexed set the insertion itself reports the duplicate, so no separate lookup is
      // needed. Only the unused node is given back; `e` is still the caller's.
      if (listlib_node *held = listlib_avlInsertUnique(l, n)) {
        listlib_nodeRelease(n);
        return held;
      }
    } else {
      AVL_insert(l, n);
    }
  }
  // Reached only once the element is accepted, so a refusal leaves list and length untouched.
  linkAfter(l, after, n);
  ++l->length;
  return nullptr;
}

// Adds `e` at the end or the front; a set refusing it calls slot 1 and frees it.
list_t addElem(list_t l, listlib_elem e, bool atFront, const char *op) {
  // Takes over `e` in either case. The return value is `l` even after a refusal, so a caller who
  // needs to know must compare lengths or register slot 1. The handler runs before the free
  // because it is handed `e`.
  if (addNode(l, atFront ? nullptr : l->last, e, op) != nullptr) {
    callExc(l, 1, l, e);
    freeElem(l, e);
  }
  return l;
}

// Rebuilds the index from scratch in list order (or drops it).
void rebuildIndex(listlib_list *l) {
  // Only the index changes: list order, length and elements stay. If the container no longer
  // qualifies for an index, a null root is all that remains of it.
  l->root = nullptr;
  if (!listlib_indexed(l)) return;
  for (listlib_node *n = l->first; n != nullptr; n = n->next) AVL_insert(l, n);
}

// Frees the iterators of a container.
void freeIterators(listlib_list *l) {
  for (listlib_iterator *it = l->iterators; it != nullptr;) {
    // Read before the release, which may reuse `next` for the cache chain or free the record.
    listlib_iterator *next = it->next;
    releaseIterator(it);
    it = next;
  }
  l->iterators = nullptr;
}

// Frees a record whose nodes now belong elsewhere.
void freeEmptiedRecord(listlib_list *l) {
  // Nodes and elements are deliberately left alone. Iterators of this record are freed, so handles
  // a caller still holds on them become invalid.
  listlib_liveRemove(l);
  freeIterators(l);
  free(l->excTable);
  free(l);
}

// ---- Container-level implementations shared by the list_ and set_ names ------------------------

list_t dupImpl(list_t l, const char *op) {
  need(l, op);
  needCopy(l, op);
  list_t r = newLike(l);
  for (listlib_node *n = l->first; n != nullptr; n = n->next) {
    listlib_node *m = listlib_nodeAlloc();
    m->elem = l->copy(n->elem);
    // Records the copy in the source node, since the index links can only be translated once all
    // nodes have a counterpart. The source's `twin` fields are therefore scratch space,
    // overwritten by the next duplication.
    n->twin = m;
    linkAfter(r, r->last, m);
  }
  // linkAfter does not count, so the length is set in one go.
  r->length = l->length;
  // Cloning the tree node by node avoids calling compare and rebalancing. An empty source has a
  // null root and nothing to clone.
  if (listlib_indexed(l) && l->root != nullptr) {
    // The copy's index has the source's shape.
    auto twin = [](listlib_node *x) { return x == nullptr ? nullptr : x->twin; };
    // Translates each link through `twin`: if source node A has B as right child, the copy of A
    // gets the copy of B.
    for (listlib_node *n = l->first; n != nullptr; n = n->next) {
      listlib_node *m = n->twin;
      m->parent = twin(n->parent);
      m->left = twin(n->left);
      m->right = twin(n->right);
      // Unlike the tree links, these two are followed without a null test, so nodes in the index
      // must have both of them set.
      m->nextEqual = n->nextEqual->twin;
      m->prevEqual = n->prevEqual->twin;
      m->heightLeft = n->heightLeft;
      m->heightRight = n->heightRight;
      m->isRep = n->isRep;
    }
    r->root = l->root->twin;
  }
  return r;
}

void freeImpl(list_t l) {
  // Null is accepted here as nothing to do, while most other entry points abort on it.
  if (l == nullptr) return;
  // The registry is asked before any field of `l` is read, so a stale handle ends in a message and
  // not in a walk through freed memory.
  switch (listlib_liveRemove(l)) {
    case 1:
      fprintf(stderr, "listlib error: list freed more than once (%" PRIuPTR ")!\n",
              reinterpret_cast<uintptr_t>(l));
      abort();
    case 2:
      fprintf(stderr, "listlib error: list was never allocated (%" PRIuPTR ")!\n",
              reinterpret_cast<uintptr_t>(l));
      abort();
    default:
      break;
  }
  free(l->excTable);
  freeIterators(l);
  for (listlib_node *n = l->first; n != nullptr;) {
    // Read before the node goes back to the pool. The index is not taken apart, as its links live
    // in the nodes that are released here.
    listlib_node *next = n->next;
    freeElem(l, n->elem);
    listlib_nodeRelease(n);
    n = next;
  }
  free(l);
}

void setCompareImpl(list_t l, listlib_compareFct compare, int orderStatus, const char *op) {
  need(l, op);
  l->compare = compare;
  l->orderStatus = orderStatus;
  // A different function or status can mean a different order, so the index is rebuilt even if one
  // existed before.
  rebuildIndex(l);
}

int isEqualImpl(list_t a, list_t b, const char *op) {
  need(a, op);
  need(b, op);
  needCompare(a, op);
  needCompare(b, op);
  // Containers of different kinds are unequal even with the same elements. Equal lengths are also
  // what lets the walks below test only one side for the end.
  if (a->kind != b->kind || a->length != b->length) return 0;
  if (a->length == 0) return 1;
  if (a->kind == LISTLIB_SET) {
    // With different compare functions the sort orders need not match, so each element of `b` is
    // looked up in `a`, by the rules of `a` alone.
    if (a->compare != b->compare) {
      for (listlib_node *n = b->first; n != nullptr; n = n->next)
        if (findNode(a, n->elem) == nullptr) return 0;
      return 1;
    }
    // One direction is enough: under a shared compare a set has no two equal elements, so equal
    // length plus containment means equality.
    if (!listlib_indexed(a) || !listlib_indexed(b)) {
      for (listlib_node *n = a->first; n != nullptr; n = n->next)
        if (findNode(b, n->elem) == nullptr) return 0;
      return 1;
    }
    // Same compare and both indexed: walking both in sorted order pairs equal elements directly,
    // whatever their insertion order.
    for (listlib_node *x = AVL_firstBySort(a), *y = AVL_firstBySort(b); x != nullptr;
         x = AVL_nextBySort(x), y = AVL_nextBySort(y))
      if (a->compare(x->elem, y->elem) != 0) return 0;
    return 1;
  }
  // For lists the position counts, so 1, 2 and 2, 1 differ. If the lists have different compare
  // functions, both must call each pair equal.
  for (listlib_node *x = a->first, *y = b->first; x != nullptr; x = x->next, y = y->next) {
    if (a->compare(x->elem, y->elem) != 0) return 0;
    if (b->compare != a->compare && b->compare(x->elem, y->elem) != 0) return 0;
  }
  return 1;
}

// Returns a heap string that the caller releases with free(). The texts from toString are resized
// or freed here, so the callback must return malloc'd memory or null; null counts as empty text,
// though its separator is still written.
char *toStringImpl(list_t l, listlib_toStringFct toString, const char *separator, const char *op) {
  need(l, op);
  if (toString == nullptr) nullParam(op);
  if (separator == nullptr) separator = "";
  if (l->first == nullptr) {
    // An empty container still yields an allocated string, so the caller can free the result
    // without a special case.
    char *r = static_cast<char *>(malloc(1));
    if (r == nullptr) listlib_outOfMemory();
    r[0] = '\0';
    return r;
  }
  size_t sepLen = strlen(separator);
  char *result = toString(l->first->elem);
  if (result == nullptr) result = strdup("");
  if (result == nullptr) listlib_outOfMemory();
  size_t len = strlen(result);
  size_t cap = len + 1;
  for (listlib_node *n = l->first->next; n != nullptr; n = n->next) {
    char *t = toString(n->elem);
    size_t tLen = t != nullptr ? strlen(t) : 0;
    if (len + sepLen + tLen + 1 > cap) {
      // Doubling keeps the number of reallocations low, with the exact need as a lower bound. For
      // "ab" (capacity 3), separator ", " and next text "c", 6 bytes are needed and doubling gives
      // 6. With "cdef" as next text, 9 are needed, so 9 is taken instead of 6.
      size_t newCap = cap * 2;
      if (newCap < len + sepLen + tLen + 1) newCap = len + sepLen + tLen + 1;
      char *grown = static_cast<char *>(realloc(result, newCap));
      if (grown == nullptr) listlib_outOfMemory();
      result = grown;
      cap = newCap;
    }
    memcpy(result + len, separator, sepLen);
    len += sepLen;
    if (t != nullptr) memcpy(result + len, t, tLen);
    len += tLen;
    // memcpy brings no terminator, so one is written each round and the string is complete
    // whenever the loop ends.
    result[len] = '\0';
    free(t);
  }
  return result;
}

// The two steps of list_concat: a duplicate of the longer container receiving copies of the
// other's elements.
list_t concatAppend(list_t first, list_t last) {
  // concatImpl guarantees both conditions by handling empty operands first and choosing by length.
  if (first->length == 0 || first->length < last->length) {
    fputs("Falsche Anwendung von list_concat_1()\n", stdout);
    misuseOnStdout(first->length == 0 ? "length(first) == 0\n" : "length(first) < length(last)\n");
  }
  // The result takes its callbacks from `first`, while the added elements are copied with the copy
  // function of `last`. In a set, addElem drops a copy that is already held.
  list_t r = dupImpl(first, "list_concat");
  for (listlib_node *n = last->first; n != nullptr; n = n->next)
    addElem(r, last->copy(n->elem), false, "list_append_FA");
  return r;
}

list_t concatPrepend(list_t first, list_t last) {
  if (last->length == 0 || last->length < first->length) {
    fputs("Falsche Anwendung von list_concat_2()\n", stdout);
    misuseOnStdout(last->length == 0 ? "length(last) == 0\n" : "length(last) < length(first)\n");
  }
  list_t r = dupImpl(last, "list_concat");
  // Walks backwards because prepending reverses the order. With first = 1, 2 and last = 3, 4, 5,
  // adding 2 and then 1 gives 1, 2, 3, 4, 5.
  for (listlib_node *n = first->last; n != nullptr; n = n->prev)
    addElem(r, first->copy(n->elem), true, "list_prepend_FA");
  return r;
}

list_t concatImpl(list_t a, list_t b, const char *op) {
  need(a, op);
  need(b, op);
  needCopy(a, op);
  needCopy(b, op);
  if (a->length == 0) return dupImpl(b, op);
  if (b->length == 0) return dupImpl(a, op);
  // Duplicating the longer operand clones its index as a whole, so only the shorter one's elements
  // go through single insertions. The result also follows the longer operand's callbacks; at equal
  // length those of `a`.
  return a->length >= b->length ? concatAppend(a, b) : concatPrepend(a, b);
}

list_t concatFLImpl(list_t a, list_t b, const char *op) {
  need(a, op);
  need(b, op);
  // Both arguments are used up: one record is freed and the other returned, so they must be two
  // different containers and the caller may go on only with the result. If one is empty, the other
  // comes back unchanged with its own kind and callbacks.
  if (a->length == 0) {
    freeImpl(a);
    return b;
  }
  if (b->length == 0) {
    freeImpl(b);
    return a;
  }
  // A mixed pair becomes a plain list, so equal elements from both sides are all kept.
  if (a->kind != b->kind) a->kind = b->kind = LISTLIB_LIST;

  if (a->kind == LISTLIB_LIST) {
    // The survivor keeps its record and callbacks; the other's nodes join its list (a-then-b)
    // and, when it keeps an index, its index.
    list_t keep = a;
    list_t other = b;
    // Saves index insertions: with 2 elements in `a` and 100 in `b`, keeping `b` costs 2
    // insertions, not 100. The survivor's callbacks are then those of `b`, but the order remains
    // a-then-b.
    if (listlib_indexed(a) && b->length > a->length) {
      keep = b;
      other = a;
    }
    // Must run before the lists are joined: it follows `next` to null, and when `other` is `a` the
    // joined chain would lead on into nodes the index already has.
    if (listlib_indexed(keep))
      for (listlib_node *n = other->first; n != nullptr; n = n->next) AVL_insert(keep, n);
    a->last->next = b->first;
    b->first->prev = a->last;
    // Set from `a` and `b`, not from `keep`, so the result is right whichever record survives.
    keep->first = a->first;
    keep->last = b->last;
    keep->length = a->length + b->length;
    freeEmptiedRecord(other);
    return keep;
  }

  // Sets: the shorter one's nodes move into the longer one, without the elements it holds.
  list_t shorter = a->length < b->length ? a : b;
  list_t longer = shorter == a ? b : a;
  needCompare(longer, op);
  bool indexed = listlib_indexed(longer);
  // The elements of `a` should come before those of `b`. If `a` is the shorter one, its nodes are
  // taken from the back and put at the front one by one, which keeps their order.
  bool toFront = shorter == a;
  listlib_node *n = toFront ? shorter->last : shorter->first;
  while (n != nullptr) {
    // Read first, because linkAfter overwrites the node's links and a refused node is released.
    listlib_node *following = toFront ? n->prev : n->next;
    listlib_node *held = indexed ? listlib_avlInsertUnique(longer, n) : findNode(longer, n->elem);
    if (held != nullptr) {
      callExc(longer, 1, longer, n->elem);
      // The element came from `shorter`, so that container's free function disposes of it, while
      // the equal element already in `longer` stays.
      freeElem(shorter, n->elem);
      listlib_nodeRelease(n);
    } else {
      linkAfter(longer, toFront ? nullptr : longer->last, n);
      ++longer->length;
    }
    n = following;
  }
  freeEmptiedRecord(shorter);
  return longer;
}

set_t deleteElemImpl(set_t s, listlib_elem e, bool freeArg, const char *op) {
  need(s, op);
  needCompare(s, op);
  // Runs before the lookup, so the handler is also called for an element the set does not hold.
  callExc(s, 4, s, e);
  if (listlib_node *n = findNode(s, e)) removeNode(s, n);
  // Comes last because the lookup needs `e`. With `freeArg` set, `e` must be an object of its own
  // and not the held element, which removeNode has already freed.
  if (freeArg) freeElem(s, e);
  return s;
}

// Removes from `target` every element that `other` holds.
void removeHeld(list_t target, list_t other, const char *op) {
  // Only the target needs an index here. It must be a set because a single lookup removes a single
  // node, while a list could hold several equal ones. With 3 elements against 1000 this takes 3
  // lookups.
  if (target->kind == LISTLIB_SET && other->kind == LISTLIB_SET && listlib_indexed(target) &&
      target->compare == other->compare && other->length < target->length) {
    // Equal-meaning shortcut for two sets of one order: look the smaller one's elements up.
    for (listlib_node *n = other->first; n != nullptr; n = n->next)
      if (listlib_node *t = AVL_find(target, n->elem)) removeNode(target, t);
    return;
  }
  if (listlib_indexed(target) && listlib_indexed(other) && target->compare == other->compare) {
    // One order: walk both in sorted order in step.
    if (target->root == nullptr || other->root == nullptr) return;
    listlib_node *cursor = AVL_firstBySort(other);
    for (listlib_node *x = AVL_firstBySort(target); x != nullptr && cursor != nullptr;) {
      // Fetched before `x` may be removed.
      listlib_node *next = AVL_nextBySort(x);
      int cmp = 1;
      // Advances the cursor to the first element not below `x`. For target 1, 3, 5 and other 3, 4:
      // 1 is below 3 and stays, 3 matches and goes, 5 runs the cursor off the end and stays. The
      // cursor does not move on a match, so further equal elements in the target are removed too.
      while (cursor != nullptr && (cmp = target->compare(x->elem, cursor->elem)) > 0)
        cursor = AVL_nextBySort(cursor);
      if (cursor != nullptr && cmp == 0) removeNode(target, x);
      x = next;
    }
    return;
  }
  // General case: the compare function of `other` decides, and the target is walked in list order.
  needCompare(other, op);
  for (listlib_node *n = target->first; n != nullptr;) {
    listlib_node *next = n->next;
    if (findNode(other, n->elem) != nullptr) removeNode(target, n);
    n = next;
  }
}

// Keeps in `filtered` exactly the elements that `other` holds.
void filterHeld(list_t filtered, list_t other, const char *op) {
  if (filtered->length == 0) return;
  if (listlib_indexed(filtered) && listlib_indexed(other)) {
    // An empty `other` leaves the cursor null, and the loop then removes everything.
    listlib_node *cursor = other->root != nullptr ? AVL_firstBySort(other) : nullptr;
    // Unlike the walk in removeHeld, this one goes on after the cursor has run out, because the
    // remaining elements have no counterpart and must go. Filtering 1, 3, 5 by 3, 4 removes 1,
    // keeps 3 and removes 5.
    for (listlib_node *x = AVL_firstBySort(filtered); x != nullptr;) {
      listlib_node *next = AVL_nextBySort(x);
      while (cursor != nullptr && filtered->compare(x->elem, cursor->elem) > 0)
        cursor = AVL_nextBySort(cursor);
      if (cursor == nullptr || filtered->compare(x->elem, cursor->elem) != 0)
        removeNode(filtered, x);
      x = next;
    }
    return;
  }
  needCompare(other, op);
  for (listlib_node *n = filtered->first; n != nullptr;) {
    listlib_node *next = n->next;
    if (findNode(other, n->elem) == nullptr) removeNode(filtered, n);
    n = next;
  }
}

void resortImpl(list_t l, const char *op) {
  need(l, op);
  // Without an order there is no index to rebuild, so the call counts as misuse.
  needOrder(l, op);
  rebuildIndex(l);
}

list_iterator_t firstImpl(list_t l, const char *op) {
  need(l, op);
  // An empty container gives null instead of an iterator, so a non-null iterator always starts on
  // a node.
  return l->first != nullptr ? newIterator(l, l->first) : nullptr;
}

list_iterator_t lastImpl(list_t l, const char *op) {
  need(l, op);
  return l->last != nullptr ? newIterator(l, l->last) : nullptr;
}

list_iterator_t firstBySortImpl(list_t l, const char *op) {
  need(l, op);
  needOrder(l, op);
  // The root is tested first, so the index is only searched when it has nodes.
  return l->root != nullptr ? newIterator(l, AVL_firstBySort(l)) : nullptr;
}

list_iterator_t lastBySortImpl(list_t l, const char *op) {
  need(l, op);
  needOrder(l, op);
  return l->root != nullptr ? newIterator(l, AVL_lastBySort(l)) : nullptr;
}

// Moves `it` to `n`, or frees it when `n` is null.
list_iterator_t moveTo(list_iterator_t it, listlib_node *n) {
  if (n == nullptr) {
    freeIterator(it);
    return nullptr;
  }
  it->node = n;
  return it;
}

listlib_node *findForward(list_iterator_t it, listlib_elem key, const char *op) {
  need(it, op);
  needCompare(it->list, op);
  // Starts behind the current node, so repeating the search from a match finds the next one and
  // not the same again.
  for (listlib_node *n = it->node->next; n != nullptr; n = n->next)
    if (it->list->compare(n->elem, key) == 0) return n;
  return nullptr;
}

listlib_node *findBackward(list_iterator_t it, listlib_elem key, const char *op) {
  need(it, op);
  needCompare(it->list, op);
  for (listlib_node *n = it->node->prev; n != nullptr; n = n->prev)
    if (it->list->compare(n->elem, key) == 0) return n;
  return nullptr;
}

}  // namespace

// ---- Creation, callbacks and release ------------------------------------------------------------

list_t list_new(int kind) { return newRecord(kind); }
set_t set_new(void) { return newRecord(LISTLIB_SET); }

void list_setCompare(list_t l, listlib_compareFct compare, int orderStatus) {
  setCompareImpl(l, compare, orderStatus, "list_setCompare");
}
void set_setCompare(set_t s, listlib_compareFct compare, int orderStatus) {
  setCompareImpl(s, compare, orderStatus, "set_setCompare");
}

void list_setCopy(list_t l, listlib_copyFct copy) {
  need(l, "list_setCopy");
  l->copy = copy;
}
void set_setCopy(set_t s, listlib_copyFct copy) {
  need(s, "set_setCopy");
  s->copy = copy;
}
void list_setFree(list_t l, listlib_freeFct freeFct) {
  need(l, "list_setFree");
  // Applies to the elements already held as well, since the function is looked up when an element
  // is dropped.
  l->freeFct = freeFct;
}
void set_setFree(set_t s, listlib_freeFct freeFct) {
  need(s, "set_setFree");
  s->freeFct = freeFct;
}

void list_putCompare(list_t l, listlib_compareFct compare) {
  need(l, "list_putCompare");
  // Has to be read before compare changes. Installing a function can create the index and removing
  // it drops the index. Replacing one function by another on an indexed list keeps the tree as it
  // stands; list_resort rebuilds it.
  bool wasIndexed = listlib_indexed(l);
  l->compare = compare;
  // An index exists exactly while compare is installed with order status 1.
  if (wasIndexed != listlib_indexed(l)) rebuildIndex(l);
}

listlib_compareFct list_getCompare(list_t l) {
  need(l, "list_getCompare");
  return l->compare;
}
listlib_compareFct set_getCompare(set_t s) {
  need(s, "set_getCompare");
  return s->compare;
}
listlib_freeFct list_getFree(list_t l) {
  need(l, "list_getFree");
  return l->freeFct;
}

listlib_excFct list_registerExcFct(list_t l, int slot, listlib_excFct handler) {
  need(l, "list_registerExcFct");
  // Valid slots run from 0 to LISTLIB_EXC_SLOTS - 1. Anything else ends the process; exit()
  // flushes stdout itself, so no fflush is needed here.
  if (slot < 0 || slot >= LISTLIB_EXC_SLOTS) {
    fputs("list_registerExcFct: Exception not defined.\n", stdout);
    exit(1);
  }
  if (l->excTable == nullptr) {
    l->excTable =
        static_cast<listlib_excFct *>(listlib_alloc(LISTLIB_EXC_SLOTS * sizeof(listlib_excFct)));
    // callExc treats a non-null slot as a function to call, so unused slots must be null from the
    // start.
    for (int i = 0; i < LISTLIB_EXC_SLOTS; ++i) l->excTable[i] = nullptr;
  }
  // Replaces any earlier handler; passing null switches the slot off again.
  l->excTable[slot] = handler;
  return handler;
}

void list_free(list_t l) { freeImpl(l); }
void set_free(set_t s) { freeImpl(s); }
list_t list_dup(list_t l) { return dupImpl(l, "list_dup"); }
set_t set_dup(set_t s) { return dupImpl(s, "set_dup"); }

// ---- Queries ------------------------------------------------------------------------------------

int list_length(list_t l) {
  need(l, "list_length");
  return l->length;
}
int set_card(set_t s) {
  need(s, "set_card");
  return s->length;
}
int list_isEmpty(list_t l) {
  need(l, "list_isEmpty");
  return l->length == 0;
}
int set_isEmpty(set_t s) {
  need(s, "set_isEmpty");
  return s->length == 0;
}
int list_isSorted(list_t l) {
  need(l, "list_isSorted");
  // Reports the order status set with the compare function. It says nothing about whether the
  // elements happen to be in sorted order in the list.
  return l->orderStatus == COMPARE_INDUCES_ORDER;
}
int set_isSorted(set_t s) {
  need(s, "set_isSorted");
  return s->orderStatus == COMPARE_INDUCES_ORDER;
}

int list_isElem(list_t l, listlib_elem e) {
  need(l, "list_isElem");
  needCompare(l, "list_isElem");
  return findNode(l, e) != nullptr;
}
int set_isElem(set_t s, listlib_elem e) {
  need(s, "set_isElem");
  needCompare(s, "set_isElem");
  return findNode(s, e) != nullptr;
}

list_iterator_t list_find(list_t l, listlib_elem e) {
  need(l, "list_find");
  needCompare(l, "list_find");
  listlib_node *n = findNode(l, e);
  return n != nullptr ? newIterator(l, n) : nullptr;
}
list_iterator_t set_find(set_t s, listlib_elem e) {
  need(s, "set_find");
  needCompare(s, "set_find");
  listlib_node *n = findNode(s, e);
  return n != nullptr ? newIterator(s, n) : nullptr;
}

int list_isEqual(list_t a, list_t b) { return isEqualImpl(a, b, "list_isEqual"); }
int set_isEqual(set_t a, set_t b) { return isEqualImpl(a, b, "set_isEqual"); }

int set_isSubset(set_t a, set_t b) {
  need(a, "set_isSubset");
  need(b, "set_isSubset");
  needCompare(b, "set_isSubset");
  // Four distinct elements cannot all be in a set of three, so a longer `a` needs no lookups.
  // Membership is decided by the compare function of `b`, and an empty `a` is a subset of
  // anything.
  if (a->length > b->length) return 0;
  for (listlib_node *n = a->first; n != nullptr; n = n->next)
    if (findNode(b, n->elem) == nullptr) return 0;
  return 1;
}

char *list_toString(list_t l, listlib_toStringFct toString, const char *separator) {
  return toStringImpl(l, toString, separator, "list_toString");
}
char *set_toString(set_t s, listlib_toStringFct toString, const char *separator) {
  return toStringImpl(s, toString, separator, "set_toString");
}

// ---- Adding -------------------------------------------------------------------------------------

list_t list_append_FA(list_t l, listlib_elem e) {
  need(l, "list_append_FA");
  // The handler runs before the element is entered, so it still sees the container without it.
  callExc(l, 3, l, e);
  return addElem(l, e, false, "list_append_FA");
}
set_t set_insertElem_FA(set_t s, listlib_elem e) {
  need(s, "set_insertElem_FA");
  callExc(s, 3, s, e);
  return addElem(s, e, false, "set_insertElem_FA");
}
list_t list_prepend_FA(list_t l, listlib_elem e) {
  need(l, "list_prepend_FA");
  callExc(l, 2, l, e);
  return addElem(l, e, true, "list_prepend_FA");
}

list_t list_append_FL(list_t l, listlib_elem e) {
  need(l, "list_append_FL");
  needCopy(l, "list_append_FL");
  // The handler receives the caller's element, not the copy that is stored. The caller keeps
  // ownership of `e`.
  callExc(l, 3, l, e);
  return addElem(l, l->copy(e), false, "list_append_FL");
}
set_t set_insertElem_FS(set_t s, listlib_elem e) {
  need(s, "set_insertElem_FS");
  needCopy(s, "set_insertElem_FS");
  callExc(s, 3, s, e);
  // A held element makes the copy pointless: refuse before copying.
  if (s->kind == LISTLIB_SET) {
    needCompare(s, "set_insertElem_FS");
    if (findNode(s, e) != nullptr) {
      // The caller's `e` is only reported, not freed, because this variant never takes it over.
      callExc(s, 1, s, e);
      return s;
    }
  }
  return addElem(s, s->copy(e), false, "set_insertElem_FS");
}
list_t list_prepend_FL(list_t l, listlib_elem e) {
  need(l, "list_prepend_FL");
  needCopy(l, "list_prepend_FL");
  callExc(l, 2, l, e);
  return addElem(l, l->copy(e), true, "list_prepend_FL");
}

list_t list_append(list_t l, listlib_elem e) {
  need(l, "list_append");
  needCopy(l, "list_append");
  list_t r = dupImpl(l, "list_append");
  // The source stays as it was. No append handler is called, since the duplicate starts without a
  // handler table.
  return addElem(r, l->copy(e), false, "list_append");
}
list_t list_prepend(list_t l, listlib_elem e) {
  need(l, "list_prepend");
  needCopy(l, "list_prepend");
  list_t r = dupImpl(l, "list_prepend");
  return addElem(r, l->copy(e), true, "list_prepend");
}

list_t list_concat(list_t a, list_t b) { return concatImpl(a, b, "list_concat"); }
set_t set_union(set_t a, set_t b) { return concatImpl(a, b, "set_union"); }
list_t list_concat_FL(list_t a, list_t b) { return concatFLImpl(a, b, "list_concat_FL"); }
set_t set_union_FS(set_t a, set_t b) { return concatFLImpl(a, b, "set_union_FS"); }

// ---- Removing and set algebra -------------------------------------------------------------------

set_t set_deleteElem_FS(set_t s, listlib_elem e) {
  return deleteElemImpl(s, e, false, "set_deleteElem_FS");
}
set_t set_deleteElem_FA(set_t s, listlib_elem e) {
  return deleteElemImpl(s, e, true, "set_deleteElem_FA");
}
set_t set_deleteElem(set_t s, listlib_elem e) {
  need(s, "set_deleteElem");
  needCopy(s, "set_deleteElem");
  needCompare(s, "set_deleteElem");
  set_t r = dupImpl(s, "set_deleteElem");
  // Looks in the duplicate, so the source keeps its element. `e` itself is neither stored nor
  // freed.
  if (listlib_node *n = findNode(r, e)) removeNode(r, n);
  return r;
}

set_t set_intersection(set_t a, set_t b) {
  need(a, "set_intersection");
  need(b, "set_intersection");
  needCopy(a, "set_intersection");
  needCopy(b, "set_intersection");
  // Filtering the shorter set means fewer copies. The result has copies of that set's elements and
  // its callbacks; at equal length those of `b`.
  set_t filtered = a->length >= b->length ? b : a;
  set_t other = filtered == a ? b : a;
  set_t r = dupImpl(filtered, "set_intersection");
  filterHeld(r, other, "set_intersection");
  return r;
}

set_t set_negation(set_t a, set_t b) {
  need(a, "set_negation");
  need(b, "set_negation");
  needCopy(a, "set_negation");
  needCopy(b, "set_negation");
  set_t r = dupImpl(a, "set_negation");
  removeHeld(r, b, "set_negation");
  return r;
}

set_t set_negation_FS(set_t a, set_t b) {
  need(a, "set_negation_FS");
  need(b, "set_negation_FS");
  // Works on `a` in place and then frees `b` with its elements, so only the returned handle of `a`
  // remains usable and the two must be different sets.
  removeHeld(a, b, "set_negation_FS");
  freeImpl(b);
  return a;
}

list_t list_uniqueFA(list_t l) {
  need(l, "list_uniqueFA");
  needCompare(l, "list_uniqueFA");
  if (l->kind == LISTLIB_SET) return l;
  // From here on the set rule applies, so later insertions refuse duplicates as well.
  l->kind = LISTLIB_SET;
  if (listlib_indexed(l)) {
    // Equal elements form one group: every member but the representative goes.
    if (l->root == nullptr) return l;
    listlib_node *kept = AVL_firstBySort(l);
    for (listlib_node *x = AVL_nextBySort(kept); x != nullptr;) {
      listlib_node *next = AVL_nextBySort(x);
      // Equal elements are neighbours in sorted order, so comparing with the last kept one is
      // enough: for 2, 2, 3 the second 2 goes and 3 becomes the new `kept`.
      if (l->compare(kept->elem, x->elem) == 0) {
        callExc(l, 1, l, x->elem);
        removeNode(l, x);
      } else {
        kept = x;
      }
      x = next;
    }
    return l;
  }
  // Without an order, each element is compared with all later ones, so the earliest in list order
  // survives. `x` itself is never removed here, and x->next is read only after the inner loop,
  // when it points to a surviving node.
  for (listlib_node *x = l->first; x != nullptr; x = x->next) {
    for (listlib_node *y = x->next; y != nullptr;) {
      listlib_node *next = y->next;
      if (l->compare(y->elem, x->elem) == 0) {
        callExc(l, 1, l, y->elem);
        removeNode(l, y);
      }
      y = next;
    }
  }
  return l;
}

void list_resort(list_t l) { resortImpl(l, "list_resort"); }
void set_resort(set_t s) { resortImpl(s, "set_resort"); }

// ---- Iterators ----------------------------------------------------------------------------------

list_iterator_t list_first(list_t l) { return firstImpl(l, "list_first"); }
list_iterator_t set_first(set_t s) { return firstImpl(s, "set_first"); }
list_iterator_t list_last(list_t l) { return lastImpl(l, "list_last"); }
list_iterator_t set_last(set_t s) { return lastImpl(s, "set_last"); }
list_iterator_t list_firstBySort(list_t l) { return firstBySortImpl(l, "list_firstBySort"); }
list_iterator_t set_firstBySort(set_t s) { return firstBySortImpl(s, "set_firstBySort"); }
list_iterator_t list_lastBySort(list_t l) { return lastBySortImpl(l, "list_lastBySort"); }
list_iterator_t set_lastBySort(set_t s) { return lastBySortImpl(s, "set_lastBySort"); }

list_iterator_t it_dup(list_iterator_t it) {
  need(it, "it_dup");
  // The two iterators are independent: moving or freeing one leaves the other in place.
  return newIterator(it->list, it->node);
}

void it_free(list_iterator_t it) {
  if (it != nullptr) freeIterator(it);
}

list_t it_getList(list_iterator_t it) {
  need(it, "it_getList");
  return it->list;
}
set_t it_getSet(list_iterator_t it) {
  need(it, "it_getSet");
  return it->list;
}

listlib_elem it_value(list_iterator_t it) {
  need(it, "it_value");
  needCopy(it->list, "it_value");
  // Returns a copy that belongs to the caller, whereas it_value_NC hands out the container's own
  // element, which may be freed once it is removed or replaced.
  return it->list->copy(it->node->elem);
}
listlib_elem it_value_NC(list_iterator_t it) {
  need(it, "it_value_NC");
  return it->node->elem;
}

list_iterator_t it_next(list_iterator_t it) {
  need(it, "it_next");
  // `it` stays valid where it was, and the result is a separate iterator to be released on its
  // own.
  return it->node->next != nullptr ? newIterator(it->list, it->node->next) : nullptr;
}
list_iterator_t it_prev(list_iterator_t it) {
  need(it, "it_prev");
  return it->node->prev != nullptr ? newIterator(it->list, it->node->prev) : nullptr;
}
list_iterator_t it_next_FI(list_iterator_t it) {
  need(it, "it_next_FI");
  // Reuses the record instead of making a new one. At the end of the list the iterator is freed
  // and null returned, so the caller must continue with the result only.
  return moveTo(it, it->node->next);
}
list_iterator_t it_prev_FI(list_iterator_t it) {
  need(it, "it_prev_FI");
  return moveTo(it, it->node->prev);
}

list_iterator_t it_nextBySort(list_iterator_t it) {
  need(it, "it_nextBySort");
  needOrder(it->list, "it_nextBySort");
  listlib_node *n = AVL_nextBySort(it->node);
  return n != nullptr ? newIterator(it->list, n) : nullptr;
}
list_iterator_t it_nextBySort_FI(list_iterator_t it) {
  need(it, "it_nextBySort_FI");
  needOrder(it->list, "it_nextBySort_FI");
  return moveTo(it, AVL_nextBySort(it->node));
}
list_iterator_t it_prevBySort_FI(list_iterator_t it) {
  need(it, "it_prevBySort_FI");
  needOrder(it->list, "it_prevBySort_FI");
  return moveTo(it, AVL_prevBySort(it->node));
}

int it_isFirst(list_iterator_t it) {
  need(it, "it_isFirst");
  return it->node == it->list->first;
}
int it_isLast(list_iterator_t it) {
  need(it, "it_isLast");
  return it->node == it->list->last;
}
int it_isFirstBySort(list_iterator_t it) {
  need(it, "it_isFirstBySort");
  needOrder(it->list, "it_isFirstBySort");
  // Compares nodes, not elements: among several equal smallest elements, only the one the index
  // yields first qualifies.
  return it->node == AVL_firstBySort(it->list);
}
int it_isLastBySort(list_iterator_t it) {
  need(it, "it_isLastBySort");
  needOrder(it->list, "it_isLastBySort");
  return it->node == AVL_lastBySort(it->list);
}

int it_isEqual(list_iterator_t a, list_iterator_t b) {
  need(a, "it_isEqual");
  need(b, "it_isEqual");
  // True only for the same place in the same container; equal elements in different nodes do not
  // count.
  return a->list == b->list && a->node == b->node;
}

list_iterator_t it_find(list_iterator_t it, listlib_elem key) {
  listlib_node *n = findForward(it, key, "it_find");
  return n != nullptr ? newIterator(it->list, n) : nullptr;
}
list_iterator_t it_find_FI(list_iterator_t it, listlib_elem key) {
  // If nothing matches, the iterator is freed and null returned, so the starting position is lost;
  // it_find keeps it.
  return moveTo(it, findForward(it, key, "it_find_FI"));
}
list_iterator_t it_findBackward(list_iterator_t it, listlib_elem key) {
  listlib_node *n = findBackward(it, key, "it_findBackward");
  return n != nullptr ? newIterator(it->list, n) : nullptr;
}
list_iterator_t it_findBackward_FI(list_iterator_t it, listlib_elem key) {
  return moveTo(it, findBackward(it, key, "it_findBackward_FI"));
}

list_iterator_t it_insertElem_FA(list_iterator_t it, listlib_elem e) {
  need(it, "it_insertElem_FA");
  listlib_list *l = it->list;
  callExc(l, 6, it, e);
  // A set that refuses `e` still moves the iterator one step on, and slot 1 is not called.
  // Otherwise, inserting X at A in the list A, B gives A, X, B with the iterator on B. At the last
  // node there is nothing behind the new one, so the iterator is freed and the result is null.
  if (addNode(l, it->node, e, "it_insertElem_FA") != nullptr) {
    freeElem(l, e);
    return moveTo(it, it->node->next);
  }
  // The new node follows the current one; the iterator goes to the node after the new one.
  return moveTo(it, it->node->next->next);
}
list_iterator_t it_insertElem_FI(list_iterator_t it, listlib_elem e) {
  need(it, "it_insertElem_FI");
  needCopy(it->list, "it_insertElem_FI");
  return it_insertElem_FA(it, it->list->copy(e));
}
list_iterator_t it_insertElem(list_iterator_t it, listlib_elem e) {
  need(it, "it_insertElem");
  needCopy(it->list, "it_insertElem");
  // Works on a duplicate, so the caller's iterator stays where it is and the returned one needs
  // its own release.
  return it_insertElem_FA(it_dup(it), it->list->copy(e));
}

list_iterator_t it_delete_FI(list_iterator_t it) {
  need(it, "it_delete_FI");
  listlib_list *l = it->list;
  // Runs while the iterator still stands on the element, so a handler can look at what is about to
  // go.
  callExc(l, 5, it, nullptr);
  listlib_node *n = it->node;
  // The iterator leaves the node before removeNode releases it. The node is saved beforehand
  // because moveTo frees the iterator when there is no next node.
  it = moveTo(it, n->next);
  removeNode(l, n);
  return it;
}

list_iterator_t it_changeValue_FA(list_iterator_t it, listlib_elem e) {
  need(it, "it_changeValue_FA");
  listlib_list *l = it->list;
  listlib_node *n = it->node;
  if (l->kind == LISTLIB_SET) {
    needCompare(l, "it_changeValue_FA");
    listlib_node *held = findNode(l, e);
    // Finding the node itself is fine: a value may be replaced by one that compares equal.
    if (held != nullptr && held != n) {
      // The set holds the new value elsewhere already: the current element goes.
      callExc(l, 1, l, e);
      freeElem(l, e);
      // Deleting moves the iterator to the next node or frees it, and it_free takes care of what
      // is left. The caller's iterator is gone either way, and slot 5 fires in addition to slot 1.
      it_free(it_delete_FI(it));
      return nullptr;
    }
  }
  callExc(l, 6, it, e);
  // The new element takes the old one's place in the list and is entered into the index anew.
  bool indexed = listlib_indexed(l);
  // The node leaves the index while it still carries its old element, then is inserted by the new
  // one, which may sort elsewhere. Its place in the list does not change.
  if (indexed) AVL_delete(l, n);
  listlib_elem old = n->elem;
  n->elem = e;
  if (indexed) AVL_insert(l, n);
  // Freed last, after the index has stopped using it. With a free function set, `e` must therefore
  // be a different object from the old element.
  freeElem(l, old);
  return it;
}
list_iterator_t it_changeValue_FI(list_iterator_t it, listlib_elem e) {
  need(it, "it_changeValue_FI");
  needCopy(it->list, "it_changeValue_FI");
  return it_changeValue_FA(it, it->list->copy(e));
}

void it_resort(list_iterator_t it) {
  need(it, "it_resort");
  needOrder(it->list, "it_resort");
  // Enters just this one node again, for use after its element was changed in place. The other
  // elements must still be in order; if several changed, list_resort or set_resort rebuilds the
  // whole index.
  AVL_delete(it->list, it->node);
  AVL_insert(it->list, it->node);
}

list_t it_subList(list_iterator_t a, list_iterator_t b) {
  need(a, "it_subList");
  need(b, "it_subList");
  // The range is found by following links, which only works inside a single container.
  if (a->list != b->list)
    misuseOnStdout("\nit_subList: Iteratoren arbeiten auf verschiedenen Listen.\n");
  listlib_list *l = a->list;
  needCopy(l, "it_subList");
  list_t r = newLike(l);
  listlib_node *from = a->node;
  listlib_node *to = b->node;
  // Takes `a` as the start unless `b` turns up before it, so the iterators may come in either
  // order. With a on 4 and b on 2 in 1, 2, 3, 4, the walk back meets 2 and the result is 2, 3, 4.
  // If both stand on the same node, nothing is swapped and the result has that one element.
  for (listlib_node *p = a->node->prev; p != nullptr; p = p->prev) {
    if (p == b->node) {
      from = b->node;
      to = a->node;
      break;
    }
  }
  // Needs no null test, since `to` is known to be `from` or a node behind it. The check follows
  // the copy so that the end element is included.
  for (listlib_node *n = from;; n = n->next) {
    addElem(r, l->copy(n->elem), false, "it_subList");
    if (n == to) break;
  }
  return r;
}
