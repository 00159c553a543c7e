// Temporary bodies: the containers are being written.
#include "listlib.h"

// Defines the list, set, iterator, AVL and node pool functions with bodies that ignore their
// arguments and return zero or nothing. No state is kept between calls, so the order of calls has
// no effect and no argument is dereferenced, which makes null acceptable everywhere. For functions
// returning a list or an iterator, the zero is a null pointer, and callers see it as a missing
// list or the end of a traversal. The casts to void only mark the parameters as used.
list_t list_new(int kind) { (void)kind; return 0; }
set_t set_new(void) {  return 0; }
// The comparison function is not stored, so list_getCompare returns zero afterwards as well.
void list_setCompare(list_t l, listlib_compareFct compare, int orderStatus) { (void)l; (void)compare; (void)orderStatus; }
void set_setCompare(set_t s, listlib_compareFct compare, int orderStatus) { (void)s; (void)compare; (void)orderStatus; }
void list_setCopy(list_t l, listlib_copyFct copy) { (void)l; (void)copy; }
void set_setCopy(set_t s, listlib_copyFct copy) { (void)s; (void)copy; }
// The free function is neither stored nor called; list_getFree returns zero whatever was passed
// here.
void list_setFree(list_t l, listlib_freeFct freeFct) { (void)l; (void)freeFct; }
void set_setFree(set_t s, listlib_freeFct freeFct) { (void)s; (void)freeFct; }
void list_putCompare(list_t l, listlib_compareFct compare) { (void)l; (void)compare; }
listlib_compareFct list_getCompare(list_t l) { (void)l; return 0; }
listlib_compareFct set_getCompare(set_t s) { (void)s; return 0; }
listlib_freeFct list_getFree(list_t l) { (void)l; return 0; }
// The handler is not kept, so nothing in these bodies calls it.
listlib_excFct list_registerExcFct(list_t l, int slot, listlib_excFct handler) { (void)l; (void)slot; (void)handler; return 0; }
// Leaves the list and its elements untouched. The List destructor in the tests calls this with
// whatever the solver returned, including null.
void list_free(list_t l) { (void)l; }
void set_free(set_t s) { (void)s; }
// The result is null and not an alias of l, so a caller holds no second reference to the source.
list_t list_dup(list_t l) { (void)l; return 0; }
set_t set_dup(set_t s) { (void)s; return 0; }
int list_length(list_t l) { (void)l; return 0; }
int set_card(set_t s) { (void)s; return 0; }
int list_isEmpty(list_t l) { (void)l; return 0; }
int set_isEmpty(set_t s) { (void)s; return 0; }
int list_isSorted(list_t l) { (void)l; return 0; }
int set_isSorted(set_t s) { (void)s; return 0; }
int list_isElem(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
int set_isElem(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
list_iterator_t list_find(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
list_iterator_t set_find(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
int list_isEqual(list_t a, list_t b) { (void)a; (void)b; return 0; }
int set_isEqual(set_t a, set_t b) { (void)a; (void)b; return 0; }
int set_isSubset(set_t a, set_t b) { (void)a; (void)b; return 0; }
// Returns null and not an empty string, so the result must be checked before it is read. The
// toString callback is not called.
char *list_toString(list_t l, listlib_toStringFct toString, const char *separator) { (void)l; (void)toString; (void)separator; return 0; }
char *set_toString(set_t s, listlib_toStringFct toString, const char *separator) { (void)s; (void)toString; (void)separator; return 0; }
// The result is null, not l: a caller writing l = list_append_FA(l, e) loses its pointer to the
// list. The element is neither stored nor released and stays with the caller.
list_t list_append_FA(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
set_t set_insertElem_FA(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
list_t list_prepend_FA(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
list_t list_append_FL(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
set_t set_insertElem_FS(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
list_t list_prepend_FL(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
list_t list_append(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
list_t list_prepend(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
// Neither input is changed or released, and the result is null even when one of them is null.
list_t list_concat(list_t a, list_t b) { (void)a; (void)b; return 0; }
set_t set_union(set_t a, set_t b) { (void)a; (void)b; return 0; }
list_t list_concat_FL(list_t a, list_t b) { (void)a; (void)b; return 0; }
set_t set_union_FS(set_t a, set_t b) { (void)a; (void)b; return 0; }
// The set is not modified and the result is zero, so a caller that assigns it back replaces its
// handle.
set_t set_deleteElem_FS(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
set_t set_deleteElem_FA(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
set_t set_deleteElem(set_t s, listlib_elem e) { (void)s; (void)e; return 0; }
set_t set_intersection(set_t a, set_t b) { (void)a; (void)b; return 0; }
set_t set_negation(set_t a, set_t b) { (void)a; (void)b; return 0; }
set_t set_negation_FS(set_t a, set_t b) { (void)a; (void)b; return 0; }
list_t list_uniqueFA(list_t l) { (void)l; return 0; }
void list_resort(list_t l) { (void)l; }
void set_resort(set_t s) { (void)s; }
// Null is also the end mark of a traversal, so a loop such as the one in values_of runs zero times
// and yields an empty map.
list_iterator_t list_first(list_t l) { (void)l; return 0; }
list_iterator_t set_first(set_t s) { (void)s; return 0; }
list_iterator_t list_last(list_t l) { (void)l; return 0; }
list_iterator_t set_last(set_t s) { (void)s; return 0; }
list_iterator_t list_firstBySort(list_t l) { (void)l; return 0; }
list_iterator_t set_firstBySort(set_t s) { (void)s; return 0; }
list_iterator_t list_lastBySort(list_t l) { (void)l; return 0; }
list_iterator_t set_lastBySort(set_t s) { (void)s; return 0; }
list_iterator_t it_dup(list_iterator_t it) { (void)it; return 0; }
void it_free(list_iterator_t it) { (void)it; }
list_t it_getList(list_iterator_t it) { (void)it; return 0; }
set_t it_getSet(list_iterator_t it) { (void)it; return 0; }
listlib_elem it_value(list_iterator_t it) { (void)it; return 0; }
// Returns null without reading the iterator. In values_of this call is not reached, because
// list_first has already ended the loop.
listlib_elem it_value_NC(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_next(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_prev(list_iterator_t it) { (void)it; return 0; }
// Ends a traversal at its first step, whatever the iterator; the iterator passed in is not
// released.
list_iterator_t it_next_FI(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_prev_FI(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_nextBySort(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_nextBySort_FI(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_prevBySort_FI(list_iterator_t it) { (void)it; return 0; }
int it_isFirst(list_iterator_t it) { (void)it; return 0; }
int it_isLast(list_iterator_t it) { (void)it; return 0; }
int it_isFirstBySort(list_iterator_t it) { (void)it; return 0; }
int it_isLastBySort(list_iterator_t it) { (void)it; return 0; }
int it_isEqual(list_iterator_t a, list_iterator_t b) { (void)a; (void)b; return 0; }
// Null doubles as "not found", so a search that continues from the result stops at once.
list_iterator_t it_find(list_iterator_t it, listlib_elem key) { (void)it; (void)key; return 0; }
list_iterator_t it_find_FI(list_iterator_t it, listlib_elem key) { (void)it; (void)key; return 0; }
list_iterator_t it_findBackward(list_iterator_t it, listlib_elem key) { (void)it; (void)key; return 0; }
list_iterator_t it_findBackward_FI(list_iterator_t it, listlib_elem key) { (void)it; (void)key; return 0; }
// No element is inserted and the iterator stays as it was; the caller keeps its element and
// receives null.
list_iterator_t it_insertElem_FA(list_iterator_t it, listlib_elem e) { (void)it; (void)e; return 0; }
list_iterator_t it_insertElem_FI(list_iterator_t it, listlib_elem e) { (void)it; (void)e; return 0; }
list_iterator_t it_insertElem(list_iterator_t it, listlib_elem e) { (void)it; (void)e; return 0; }
list_iterator_t it_delete_FI(list_iterator_t it) { (void)it; return 0; }
list_iterator_t it_changeValue_FA(list_iterator_t it, listlib_elem e) { (void)it; (void)e; return 0; }
list_iterator_t it_changeValue_FI(list_iterator_t it, listlib_elem e) { (void)it; (void)e; return 0; }
void it_resort(list_iterator_t it) { (void)it; }
// Gives null for every pair of iterators, including equal ones and null.
list_t it_subList(list_iterator_t a, list_iterator_t b) { (void)a; (void)b; return 0; }
// The node is not linked into a tree and its fields are not touched, so it still belongs to the
// caller.
void AVL_insert(list_t l, struct listlib_node *n) { (void)l; (void)n; }
void AVL_delete(list_t l, struct listlib_node *n) { (void)l; (void)n; }
// Null means no matching node, and the list's comparison function is not consulted.
struct listlib_node *AVL_find(list_t l, listlib_elem e) { (void)l; (void)e; return 0; }
struct listlib_node *AVL_firstBySort(list_t l) { (void)l; return 0; }
struct listlib_node *AVL_lastBySort(list_t l) { (void)l; return 0; }
struct listlib_node *AVL_nextBySort(struct listlib_node *n) { (void)n; return 0; }
struct listlib_node *AVL_prevBySort(struct listlib_node *n) { (void)n; return 0; }
int AVL_balance(struct listlib_node *n) { (void)n; return 0; }
// The result takes the place of the subtree root, so a caller that stores it in a parent link
// stores null. The links of n itself do not change.
struct listlib_node *AVL_linksDrehung(struct listlib_node *n) { (void)n; return 0; }
struct listlib_node *AVL_rechtsDrehung(struct listlib_node *n) { (void)n; return 0; }
int AVL_height(struct listlib_node *n) { (void)n; return 0; }
// No memory is obtained, so a caller must handle null before filling a node.
struct listlib_node *listlib_nodeAlloc(void) {  return 0; }
// Does not free n, wherever it came from.
void listlib_nodeRelease(struct listlib_node *n) { (void)n; }
int listlib_poolOff(void) {  return 0; }
void listlib_poolInit(void) {  }
int listlib_poolFree(void) {  return 0; }
// Zero agrees with listlib_nodeAlloc, which allocates nothing that would have to be counted.
size_t listlib_memoryUsed(void) {  return 0; }
