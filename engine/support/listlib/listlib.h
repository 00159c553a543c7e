/*
 * listlib: the engine's generic containers.
 *
 * A container is a doubly linked list of opaque element words (one pointer-sized word each). The
 * owner gives the words their meaning through three callbacks: compare, copy and free. A list
 * (kind 0) keeps insertion order and allows equal elements; a set (kind 1) is the same structure
 * in which no two elements compare equal: an element equal to a held one is refused (and freed
 * when the operation owns it).
 *
 * When the owner declares that compare is a total order (COMPARE_INDUCES_ORDER), the container
 * also keeps a sorted index: a height-balanced tree threaded through the same nodes that form the
 * list. Equal elements share one place in the tree: the first one inserted stands there as the
 * group's representative, the later ones follow it in insertion order. Membership tests, finds
 * and sorted traversal then take logarithmic time.
 *
 * Invariants: every element is on exactly one list node; with an index, every node is in exactly
 * one group and every group's representative is in the tree; the length equals the node count.
 * Nodes come from a process-wide pool that hands them out in blocks of 100 and recycles released
 * nodes last-released first, so steady-state adding and removing does not call the heap.
 *
 * Iterators are separately allocated cursors on one element; a container frees the iterators still
 * created on it when it is freed. An iterator that runs off either end of its container is freed
 * and the operation returns null.
 *
 * Use of arguments, by the ending of an operation's name:
 *   (none) no argument changes; elements entering a result are copies; container results are new.
 *   _FA    the element argument is taken over: stored as it is, or freed with the free callback
 *          when it is not stored; the container is changed in place and returned.
 *   _FL    the container is changed in place and returned; elements are stored as copies
 *          (list_concat_FL uses up both containers).
 *   _FS    the set is changed in place and returned; elements are stored as copies; operations
 *          on two sets use up the second.
 *   _FI    the iterator is moved and returned, or freed when it runs off its container (null).
 *   _NC    the stored element itself is returned, not a copy.
 *
 * Misuse (a null handle, a missing callback, a sorted operation on an unordered container, a
 * double free) is fatal: the operation reports it and aborts the process. The library is not
 * thread-safe: containers, the node pool and the statistics counter are used from one thread.
 */
#ifndef QMX_LISTLIB_H
#define QMX_LISTLIB_H

#include <cstddef>

/* One element: a pointer-sized word that only the owner's callbacks interpret. */
typedef void *listlib_elem;

/* 0 when equal, negative when `stored` orders before `sought`, positive after. Searches always
 * pass the stored element first. */
typedef int (*listlib_compareFct)(listlib_elem stored, listlib_elem sought);
/* A new element that the container then owns. */
typedef listlib_elem (*listlib_copyFct)(listlib_elem elem);
/* Releases an element the container owns. */
typedef void (*listlib_freeFct)(listlib_elem elem);
/* A new text (malloc'd) for an element; list_toString frees it. */
typedef char *(*listlib_toStringFct)(listlib_elem elem);
/* Exception handler: called with the container or iterator handle, the element concerned and 0.
 * The result is ignored; a handler cannot prevent the operation. */
typedef int (*listlib_excFct)(void *handle, listlib_elem elem, int arg);

/* Order status of a container's compare function. */
enum { COMPARE_INDUCES_NO_ORDER = 0, COMPARE_INDUCES_ORDER = 1 };
/* Container kinds. */
enum { LISTLIB_LIST = 0, LISTLIB_SET = 1 };

struct listlib_list;
struct listlib_iterator;
struct listlib_node;

typedef struct listlib_list *list_t;          /* a container handle (list or set) */
typedef struct listlib_list *set_t;           /* the same record, used as a set */
typedef struct listlib_iterator *list_iterator_t;

/* ---- Creation, callbacks and release ---------------------------------------------------- */

list_t list_new(int kind);                   /* empty container, no callbacks, order status 0 */
set_t set_new(void);                         /* list_new(LISTLIB_SET) */
/* Installs compare and the order status; a filled container's index is rebuilt in list order
 * (status 1) or dropped (status 0). */
void list_setCompare(list_t l, listlib_compareFct compare, int orderStatus);
void set_setCompare(set_t s, listlib_compareFct compare, int orderStatus);
void list_setCopy(list_t l, listlib_copyFct copy);
void set_setCopy(set_t s, listlib_copyFct copy);
void list_setFree(list_t l, listlib_freeFct freeFct);
void set_setFree(set_t s, listlib_freeFct freeFct);
/* Installs compare alone; the order status and the index stay as they are. */
void list_putCompare(list_t l, listlib_compareFct compare);
listlib_compareFct list_getCompare(list_t l);
listlib_compareFct set_getCompare(set_t s);
listlib_freeFct list_getFree(list_t l);
/* Stores the handler in slot 0..6 and returns it; any other slot exits with status 1. */
listlib_excFct list_registerExcFct(list_t l, int slot, listlib_excFct handler);
/* Frees the container, its iterators, its elements (free callback) and its nodes. Null does
 * nothing; a second free or a handle that is no container aborts. */
void list_free(list_t l);
void set_free(set_t s);
list_t list_dup(list_t l);                   /* deep copy (needs copy); same callbacks, same index */
set_t set_dup(set_t s);

/* ---- Queries ------------------------------------------------------------------------------ */

int list_length(list_t l);
int set_card(set_t s);
int list_isEmpty(list_t l);
int set_isEmpty(set_t s);
int list_isSorted(list_t l);                 /* order status is 1 */
int set_isSorted(set_t s);
int list_isElem(list_t l, listlib_elem e);   /* needs compare */
int set_isElem(set_t s, listlib_elem e);
list_iterator_t list_find(list_t l, listlib_elem e);  /* new iterator on an equal element, or null */
list_iterator_t set_find(set_t s, listlib_elem e);
int list_isEqual(list_t a, list_t b);        /* needs compare on both */
int set_isEqual(set_t a, set_t b);
int set_isSubset(set_t a, set_t b);          /* b holds every element of a; needs compare on b */
/* The elements' texts joined by the separator (null: none); a new text the caller frees. */
char *list_toString(list_t l, listlib_toStringFct toString, const char *separator);
char *set_toString(set_t s, listlib_toStringFct toString, const char *separator);

/* ---- Adding ------------------------------------------------------------------------------- */

list_t list_append_FA(list_t l, listlib_elem e);
set_t set_insertElem_FA(set_t s, listlib_elem e);
list_t list_prepend_FA(list_t l, listlib_elem e);
list_t list_append_FL(list_t l, listlib_elem e);     /* stores a copy (needs copy) */
set_t set_insertElem_FS(set_t s, listlib_elem e);
list_t list_prepend_FL(list_t l, listlib_elem e);
list_t list_append(list_t l, listlib_elem e);        /* a new container: duplicate plus a copy */
list_t list_prepend(list_t l, listlib_elem e);
list_t list_concat(list_t a, list_t b);              /* new: copies of a's then b's elements */
set_t set_union(set_t a, set_t b);
list_t list_concat_FL(list_t a, list_t b);           /* joins both, using both up */
set_t set_union_FS(set_t a, set_t b);

/* ---- Removing and set algebra -------------------------------------------------------------- */

set_t set_deleteElem_FS(set_t s, listlib_elem e);    /* removes (frees) the held equal element */
set_t set_deleteElem_FA(set_t s, listlib_elem e);    /* the same, then frees the argument */
set_t set_deleteElem(set_t s, listlib_elem e);       /* a new set without the element */
set_t set_intersection(set_t a, set_t b);            /* new */
set_t set_negation(set_t a, set_t b);                /* new: a's elements that b does not hold */
set_t set_negation_FS(set_t a, set_t b);             /* removes b's elements from a, frees b */
list_t list_uniqueFA(list_t l);                      /* makes a list a set, dropping later duplicates */
void list_resort(list_t l);                          /* rebuilds the index after elements changed */
void set_resort(set_t s);

/* ---- Iterators ---------------------------------------------------------------------------- */

list_iterator_t list_first(list_t l);
list_iterator_t set_first(set_t s);
list_iterator_t list_last(list_t l);
list_iterator_t set_last(set_t s);
list_iterator_t list_firstBySort(list_t l);          /* smallest; among equal ones the first inserted */
list_iterator_t set_firstBySort(set_t s);
list_iterator_t list_lastBySort(list_t l);           /* largest; among equal ones the last inserted */
list_iterator_t set_lastBySort(set_t s);
list_iterator_t it_dup(list_iterator_t it);
void it_free(list_iterator_t it);                    /* null does nothing */
list_t it_getList(list_iterator_t it);
set_t it_getSet(list_iterator_t it);
listlib_elem it_value(list_iterator_t it);           /* a copy (needs copy) */
listlib_elem it_value_NC(list_iterator_t it);        /* the stored element */
list_iterator_t it_next(list_iterator_t it);         /* new iterator, or null */
list_iterator_t it_prev(list_iterator_t it);
list_iterator_t it_next_FI(list_iterator_t it);
list_iterator_t it_prev_FI(list_iterator_t it);
list_iterator_t it_nextBySort(list_iterator_t it);
list_iterator_t it_nextBySort_FI(list_iterator_t it);
list_iterator_t it_prevBySort_FI(list_iterator_t it);
int it_isFirst(list_iterator_t it);
int it_isLast(list_iterator_t it);
int it_isFirstBySort(list_iterator_t it);
int it_isLastBySort(list_iterator_t it);
int it_isEqual(list_iterator_t a, list_iterator_t b);  /* same container and same element */
/* Nearest element after (before) the current one, never the current one, equal to the key. */
list_iterator_t it_find(list_iterator_t it, listlib_elem key);
list_iterator_t it_find_FI(list_iterator_t it, listlib_elem key);
list_iterator_t it_findBackward(list_iterator_t it, listlib_elem key);
list_iterator_t it_findBackward_FI(list_iterator_t it, listlib_elem key);
/* Inserts after the current element; returns the iterator on the element that followed the
 * current one before the insertion, or null (iterator freed). A set refusing the element frees
 * it and returns the iterator moved one element forward. */
list_iterator_t it_insertElem_FA(list_iterator_t it, listlib_elem e);
list_iterator_t it_insertElem_FI(list_iterator_t it, listlib_elem e);  /* a copy of e */
list_iterator_t it_insertElem(list_iterator_t it, listlib_elem e);     /* on a duplicate of it */
/* Removes (frees) the current element; returns the iterator on the next one, or null. Other
 * iterators on the removed element become invalid. */
list_iterator_t it_delete_FI(list_iterator_t it);
/* Replaces the current element; returns the iterator on the new element, or null when a set
 * already held an element equal to the new one elsewhere (the current one is then removed). */
list_iterator_t it_changeValue_FA(list_iterator_t it, listlib_elem e);
list_iterator_t it_changeValue_FI(list_iterator_t it, listlib_elem e);  /* a copy of e */
void it_resort(list_iterator_t it);                  /* re-enters the current node in the index */
/* A new container with copies of the elements from the earlier to the later iterator. */
list_t it_subList(list_iterator_t a, list_iterator_t b);

/* ---- Sorted index (internal; exposed for the library's own tests) ------------------------- */

void AVL_insert(list_t l, struct listlib_node *n);
void AVL_delete(list_t l, struct listlib_node *n);
struct listlib_node *AVL_find(list_t l, listlib_elem e);
struct listlib_node *AVL_firstBySort(list_t l);
struct listlib_node *AVL_lastBySort(list_t l);
struct listlib_node *AVL_nextBySort(struct listlib_node *n);
struct listlib_node *AVL_prevBySort(struct listlib_node *n);
int AVL_balance(struct listlib_node *n);
struct listlib_node *AVL_linksDrehung(struct listlib_node *n);
struct listlib_node *AVL_rechtsDrehung(struct listlib_node *n);
int AVL_height(struct listlib_node *n);

/* ---- Node pool and statistics ------------------------------------------------------------- */

struct listlib_node *listlib_nodeAlloc(void);
void listlib_nodeRelease(struct listlib_node *n);
/* Switches the pool off (nodes then come from the heap one by one); refused (returns 0) once a
 * node has been taken from the pool. */
int listlib_poolOff(void);
void listlib_poolInit(void);
/* Frees every block of the pool; refused (returns 0) while a container is alive. */
int listlib_poolFree(void);
/* All bytes listlib has requested from the heap since the process started. */
size_t listlib_memoryUsed(void);

#endif
