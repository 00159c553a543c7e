// Tests of the listlib containers: adding, iterators, set algebra, the sorted index, the node
// pool, exception handlers and the fatal reports.

#include "listlib.h"
#include "listlib_internal.h"
#include "listlib_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace listlib_test;

namespace {

// Fixture whose teardown doubles as a leak check: each test has to free its containers and its own
// items, or it fails even when its expectations hold.
class ListlibTest : public ::testing::Test {
 protected:
  void SetUp() override { liveItems() = 0; }
  // Every test frees what it made: no element and no container outlives it.
  void TearDown() override {
    EXPECT_EQ(liveItems(), 0);
    EXPECT_EQ(listlib_liveCount(), 0u);
  }

  // A container of the given keys, ids counting from 0.
  static list_t make(int kind, int orderStatus, const std::vector<int> &ks) {
    // Appending hands each item over to the container. In a set a repeated key is refused but
    // still uses up an id, so an id is the position in `ks`, not always the position in the
    // container.
    list_t l = itemContainer(kind, orderStatus);
    int id = 0;
    for (int k : ks) list_append_FA(l, item(k, id++));
    return l;
  }
};

using ListlibDeathTest = ListlibTest;

// Records the calls of exception handlers.
struct ExcCall {
  int slot;
  // A container or an iterator, depending on the slot: slot 6 reports the iterator used for the
  // insertion.
  void *handle;
  int key;  // -1 for a null element
};
// Shared by all tests and not cleared by the fixture, so a test that reads it must clear it first.
std::vector<ExcCall> excCalls;

// A handler is not told which slot it was called for, so each slot gets its own instantiation with
// the number built in.
template <int Slot>
int recordExc(void *handle, listlib_elem e, int arg) {
  EXPECT_EQ(arg, 0);
  excCalls.push_back({Slot, handle, e != nullptr ? keyOf(e) : -1});
  return 0;
}

// Covers slots 1 to 6. Slot 0 is valid as well but is left without a handler here.
void registerAll(list_t l) {
  list_registerExcFct(l, 1, recordExc<1>);
  list_registerExcFct(l, 2, recordExc<2>);
  list_registerExcFct(l, 3, recordExc<3>);
  list_registerExcFct(l, 4, recordExc<4>);
  list_registerExcFct(l, 5, recordExc<5>);
  list_registerExcFct(l, 6, recordExc<6>);
}

char *keyText(listlib_elem e) {
  std::string t = std::to_string(keyOf(e));
  // The text must outlive the local string, so a heap copy is returned.
  return strdup(t.c_str());
}

// ---- Adding ---------------------------------------------------------------------------------

TEST_F(ListlibTest, SetRefusesEqualElementListKeepsIt) {
  struct Case {
    int kind;
    int order;
  };
  for (Case c : {Case{LISTLIB_SET, 0}, Case{LISTLIB_SET, 1}, Case{LISTLIB_LIST, 0},
                 Case{LISTLIB_LIST, 1}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " order " << c.order);
    list_t l = make(c.kind, c.order, {5, 3, 8});
    excCalls.clear();
    registerAll(l);
    // Ids 7 and 8 lie outside those given by make, so the new items differ from the held 3 and 8
    // in id though not in key.
    list_append_FA(l, item(3, 7));
    list_prepend_FA(l, item(8, 8));
    if (c.kind == LISTLIB_SET) {
      EXPECT_EQ(keys(l), (std::vector<int>{5, 3, 8}));
      EXPECT_EQ(liveItems(), 3);  // both refused elements were freed
      ASSERT_EQ(excCalls.size(), 4u);
      // Slot 3 reports the append, slot 2 the prepend and slot 1 the freeing of an element. The
      // add is reported before the refused element is freed, which gives the sequence 3, 1, 2, 1.
      EXPECT_EQ(excCalls[0].slot, 3);
      EXPECT_EQ(excCalls[1].slot, 1);
      EXPECT_EQ(excCalls[1].key, 3);
      EXPECT_EQ(excCalls[2].slot, 2);
      EXPECT_EQ(excCalls[3].slot, 1);
      EXPECT_EQ(excCalls[3].handle, l);
    } else {
      EXPECT_EQ(keys(l), (std::vector<int>{8, 5, 3, 8, 3}));
      // Nothing is refused in a list, so just the two adds are reported.
      EXPECT_EQ(excCalls.size(), 2u);
    }
    EXPECT_EQ(checkContainer(l), "");
    list_free(l);
  }
}

TEST_F(ListlibTest, CopyingAddsLeaveTheArgumentAlone) {
  list_t l = make(LISTLIB_LIST, 1, {2, 1});
  listlib_elem e = item(0);
  // The _FL forms store a copy and leave e with the caller, which is why the same e can be used
  // again and is freed once at the end.
  list_append_FL(l, e);
  list_prepend_FL(l, e);
  // The forms without a suffix build a new container and leave l as it is; d and p therefore have
  // to be freed separately.
  list_t d = list_append(l, e);
  list_t p = list_prepend(l, e);
  EXPECT_EQ(keys(l), (std::vector<int>{0, 2, 1, 0}));
  EXPECT_EQ(keys(d), (std::vector<int>{0, 2, 1, 0, 0}));
  EXPECT_EQ(keys(p), (std::vector<int>{0, 0, 2, 1, 0}));
  EXPECT_EQ(checkContainer(d), "");
  set_t s = make(LISTLIB_SET, 1, {4});
  set_insertElem_FS(s, e);
  set_insertElem_FS(s, e);  // held: no copy is made
  EXPECT_EQ(keys(s), (std::vector<int>{4, 0}));
  itemFree(e);
  for (list_t x : {l, d, p, s}) list_free(x);
}

// ---- Iterators ------------------------------------------------------------------------------

TEST_F(ListlibTest, IteratorsRunningOffTheEndAreFreed) {
  list_t empty = make(LISTLIB_LIST, 0, {});
  EXPECT_EQ(list_first(empty), nullptr);
  EXPECT_EQ(list_last(empty), nullptr);
  // The sorted functions abort unless the comparison has order status 1, so it is set before they
  // are called, even on an empty list.
  list_setCompare(empty, itemCompare, 1);
  EXPECT_EQ(list_firstBySort(empty), nullptr);
  EXPECT_EQ(list_lastBySort(empty), nullptr);

  list_t l = make(LISTLIB_LIST, 0, {1, 2});
  list_iterator_t it = list_first(l);
  EXPECT_TRUE(it_isFirst(it));
  // The plain step returns null at the edge but leaves `it` valid, in contrast to the _FI form,
  // which uses up its argument.
  EXPECT_EQ(it_prev(it), nullptr);
  it = it_next_FI(it);
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(it_isLast(it));
  EXPECT_EQ(keyOf(it_value_NC(it)), 2);
  EXPECT_EQ(it_next(it), nullptr);
  EXPECT_EQ(it_next_FI(it), nullptr);  // freed: the sanitizer build sees any later use
  EXPECT_EQ(l->iterators, nullptr);
  EXPECT_EQ(it_prev_FI(list_first(l)), nullptr);
  list_free(empty);
  list_free(l);
}

TEST_F(ListlibTest, FindSkipsTheCurrentElement) {
  // Ids equal list positions here, so the three 7s have ids 0, 2 and 4.
  list_t l = make(LISTLIB_LIST, 0, {7, 1, 7, 2, 7});
  listlib_elem key = item(7);
  list_iterator_t it = list_find(l, key);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(idOf(it_value_NC(it)), 0);
  list_iterator_t second = it_find(it, key);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(idOf(it_value_NC(second)), 2);
  list_iterator_t back = it_findBackward(second, key);
  // Two separate iterator objects count as equal when they stand on the same element, here the 7
  // with id 0.
  EXPECT_TRUE(it_isEqual(back, it));
  EXPECT_EQ(it_findBackward(it, key), nullptr);
  second = it_find_FI(second, key);
  EXPECT_EQ(idOf(it_value_NC(second)), 4);
  EXPECT_EQ(it_find_FI(second, key), nullptr);
  // The _FI call frees the iterator it gets when nothing is found. Passing a duplicate keeps
  // `back` usable for the checks that follow.
  it = it_findBackward_FI(it_dup(back), key);
  EXPECT_EQ(it, nullptr);
  // it_value makes a copy that the caller must free; it_value_NC hands out the element still owned
  // by the list.
  listlib_elem copy = it_value(back);
  EXPECT_NE(copy, it_value_NC(back));
  EXPECT_EQ(keyOf(copy), 7);
  itemFree(copy);
  itemFree(key);
  list_free(l);  // frees `back` with the container
}

TEST_F(ListlibTest, InsertAtIteratorMovesPastTheFollowingElement) {
  list_t l = make(LISTLIB_LIST, 1, {1, 2, 3});
  excCalls.clear();
  registerAll(l);
  list_iterator_t it = list_first(l);
  // From 1, the 10 goes in directly behind it and the iterator moves two places on, to 2.
  it = it_insertElem_FA(it, item(10));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(keyOf(it_value_NC(it)), 2);  // the element that followed the current one
  EXPECT_EQ(keys(l), (std::vector<int>{1, 10, 2, 3}));
  ASSERT_EQ(excCalls.size(), 1u);
  EXPECT_EQ(excCalls[0].slot, 6);
  // The handler gets the iterator, not the list, and the same iterator object comes back from the
  // call.
  EXPECT_EQ(excCalls[0].handle, it);
  list_iterator_t last = list_last(l);
  // The argument is an element the list already owns, so a copying form is needed here: with _FA
  // the list would hold the same element twice and free it twice.
  EXPECT_EQ(it_insertElem_FI(last, it_value_NC(it)), nullptr);  // new element is the last
  EXPECT_EQ(keys(l), (std::vector<int>{1, 10, 2, 3, 2}));
  // Works on a new iterator: `it` stays on the first 2, the copy goes in behind it, and `dup`
  // lands on the 3 after that.
  list_iterator_t dup = it_insertElem(it, it_value_NC(it));
  EXPECT_EQ(keyOf(it_value_NC(dup)), 3);
  EXPECT_EQ(keyOf(it_value_NC(it)), 2);  // the argument stays
  EXPECT_EQ(keys(l), (std::vector<int>{1, 10, 2, 2, 3, 2}));
  EXPECT_EQ(checkContainer(l), "");
  list_free(l);

  // A set refusing the element frees it and moves one element forward.
  set_t s = make(LISTLIB_SET, 1, {1, 2, 3});
  it = it_insertElem_FA(set_first(s), item(3));
  EXPECT_EQ(keyOf(it_value_NC(it)), 2);
  EXPECT_EQ(keys(s), (std::vector<int>{1, 2, 3}));
  // Moving one element forward from the last one leaves the list, so the refusal yields null here.
  EXPECT_EQ(it_insertElem_FA(set_last(s), item(1)), nullptr);
  set_free(s);
}

TEST_F(ListlibTest, DeleteAtIteratorFreesElementAndMovesOn) {
  list_t l = make(LISTLIB_LIST, 1, {4, 5, 6});
  excCalls.clear();
  registerAll(l);
  list_iterator_t it = it_delete_FI(list_first(l));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(keyOf(it_value_NC(it)), 5);
  ASSERT_EQ(excCalls.size(), 1u);
  EXPECT_EQ(excCalls[0].slot, 5);
  // The deletion handler receives no element, which recordExc notes as -1.
  EXPECT_EQ(excCalls[0].key, -1);
  // Nothing follows the last element, so the iterator is freed and null comes back. Of 4, 5, 6
  // only the 5 is left.
  EXPECT_EQ(it_delete_FI(list_last(l)), nullptr);
  EXPECT_EQ(keys(l), (std::vector<int>{5}));
  EXPECT_EQ(liveItems(), 1);
  EXPECT_EQ(checkContainer(l), "");
  list_free(l);
}

TEST_F(ListlibTest, ChangeValueReplacesInPlaceAndReordersIndex) {
  list_t l = make(LISTLIB_LIST, 1, {1, 2, 3});
  // it_next leaves the iterator from list_first alive; it is freed along with the list.
  list_iterator_t it = it_next(list_first(l));
  it = it_changeValue_FA(it, item(9));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(keyOf(it_value_NC(it)), 9);
  EXPECT_EQ(keys(l), (std::vector<int>{1, 9, 3}));
  // The 9 keeps its place in the middle of the list but must move to the end of the index.
  EXPECT_EQ(sortedWalk(l).back().first, 9);
  listlib_elem e = item(0);
  // The _FI form stores a copy, so e is still the caller's to free.
  it = it_changeValue_FI(it, e);
  EXPECT_EQ(sortedWalk(l).front().first, 0);
  itemFree(e);
  EXPECT_EQ(checkContainer(l), "");
  list_free(l);
}

TEST_F(ListlibTest, ChangeValueInSet) {
  // The new value held elsewhere: the current element goes and the result is null.
  set_t s = make(LISTLIB_SET, 1, {1, 2, 3});
  excCalls.clear();
  registerAll(s);
  // The 3 is already held by the third element, so both the current 1 and the new 3 are freed.
  // That leaves two live items.
  EXPECT_EQ(it_changeValue_FA(set_first(s), item(3)), nullptr);
  EXPECT_EQ(keys(s), (std::vector<int>{2, 3}));
  EXPECT_EQ(liveItems(), 2);
  ASSERT_FALSE(excCalls.empty());
  EXPECT_EQ(excCalls[0].slot, 1);
  EXPECT_EQ(s->iterators, nullptr);
  // A value equal to the current one replaces it: the set keeps the value.
  list_iterator_t it = it_changeValue_FA(set_first(s), item(2, 5));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(idOf(it_value_NC(it)), 5);
  EXPECT_EQ(keys(s), (std::vector<int>{2, 3}));
  EXPECT_EQ(checkContainer(s), "");
  set_free(s);
}

TEST_F(ListlibTest, SubListCopiesBetweenIteratorsInEitherOrder) {
  list_t l = make(LISTLIB_LIST, 1, {1, 2, 3, 4, 5});
  // a stands on 2 and b on 4; both ends belong to the sublist.
  list_iterator_t a = it_next(list_first(l));
  list_iterator_t b = it_prev(list_last(l));
  list_t forward = it_subList(a, b);
  list_t backward = it_subList(b, a);
  // Equal ends give a list of one element, not an empty one.
  list_t single = it_subList(a, a);
  EXPECT_EQ(keys(forward), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(keys(backward), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(keys(single), (std::vector<int>{2}));
  EXPECT_EQ(keyOf(it_value_NC(a)), 2);  // neither iterator moves
  EXPECT_EQ(keyOf(it_value_NC(b)), 4);
  // The sublist takes over the order status of its source and so needs an index of its own.
  EXPECT_TRUE(list_isSorted(forward));
  EXPECT_EQ(checkContainer(forward), "");
  for (list_t x : {l, forward, backward, single}) list_free(x);
}

// ---- Sorted index ---------------------------------------------------------------------------

TEST_F(ListlibTest, SetCompareOnFilledListBuildsIndex) {
  // Without an order no tree is kept, so the root stays null however many elements there are. The
  // two 2s have ids 1 and 3.
  list_t l = make(LISTLIB_LIST, 0, {5, 2, 9, 2});
  EXPECT_FALSE(list_isSorted(l));
  EXPECT_EQ(l->root, nullptr);
  list_setCompare(l, itemCompare, COMPARE_INDUCES_ORDER);
  EXPECT_TRUE(list_isSorted(l));
  list_iterator_t it = list_firstBySort(l);
  EXPECT_EQ(keyOf(it_value_NC(it)), 2);
  // The index is built in list order, so among the equal 2s the one with id 1 comes before the one
  // with id 3.
  EXPECT_EQ(idOf(it_value_NC(it)), 1);
  EXPECT_TRUE(it_isFirstBySort(it));
  it = it_nextBySort_FI(it);
  EXPECT_EQ(idOf(it_value_NC(it)), 3);
  list_iterator_t last = list_lastBySort(l);
  EXPECT_EQ(keyOf(it_value_NC(last)), 9);
  EXPECT_TRUE(it_isLastBySort(last));
  EXPECT_EQ(it_nextBySort(last), nullptr);
  EXPECT_EQ(sortedWalk(l), sortedWalkBackward(l));
  // Giving up the order drops the index; the list itself stays as it was.
  list_setCompare(l, itemCompare, COMPARE_INDUCES_NO_ORDER);
  EXPECT_EQ(l->root, nullptr);
  EXPECT_EQ(checkContainer(l), "");
  list_free(l);
}

TEST_F(ListlibTest, InsertingOneTwoThreeBalancesAtTwo) {
  // Ascending keys first give the chain 1, 2, 3 leaning right. The third insertion makes the right
  // side of 1 two levels deeper than the left, and a left rotation brings 2 to the top.
  list_t l = make(LISTLIB_LIST, 1, {1, 2, 3});
  ASSERT_NE(l->root, nullptr);
  EXPECT_EQ(keyOf(l->root->elem), 2);
  // The stored heights count levels: a side with a single leaf has 1, an empty side 0.
  EXPECT_EQ(l->root->heightLeft, 1);
  EXPECT_EQ(l->root->heightRight, 1);
  EXPECT_EQ(AVL_height(l->root), 1);
  list_free(l);
}

TEST_F(ListlibTest, EqualElementsShareOneTreePlace) {
  list_t l = make(LISTLIB_LIST, 1, {5, 1, 5, 9, 5});  // the 5s have ids 0, 2 and 4
  listlib_node *a = l->first;
  listlib_node *b = a->next->next;
  listlib_node *c = l->last;
  // Collects the ids of the 5s from the given node on and stops at the first other key, so it
  // shows one group and its order.
  auto walk = [](listlib_node *n, bool forward) {
    std::vector<int> ids;
    for (; n != nullptr && keyOf(n->elem) == 5; n = forward ? AVL_nextBySort(n) : AVL_prevBySort(n))
      ids.push_back(idOf(n->elem));
    return ids;
  };
  // A search ends at the group's representative, the element that entered first.
  EXPECT_EQ(AVL_find(l, a->elem), a);
  EXPECT_EQ(walk(a, true), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(walk(c, false), (std::vector<int>{4, 2, 0}));
  // b and c hang on a's place and take none of their own while a represents the group.
  EXPECT_FALSE(b->isRep);

  // Deleting the representative puts the next equal element in its tree place.
  listlib_node *parent = a->parent, *left = a->left, *right = a->right;
  int hl = a->heightLeft, hr = a->heightRight;
  it_free(it_delete_FI(list_first(l)));
  EXPECT_TRUE(b->isRep);
  EXPECT_EQ(b->parent, parent);
  EXPECT_EQ(b->left, left);
  EXPECT_EQ(b->right, right);
  EXPECT_EQ(b->heightLeft, hl);
  EXPECT_EQ(b->heightRight, hr);
  // The keys 5, 1, 9 put the 5 at the root, so the root pointer has to move to b as well.
  if (parent == nullptr) {
    EXPECT_EQ(l->root, b);
  }
  EXPECT_EQ(walk(AVL_find(l, b->elem), true), (std::vector<int>{2, 4}));
  EXPECT_EQ(checkContainer(l), "");
  list_free(l);
}

TEST_F(ListlibTest, DeletingRootOfTwoNodesLeavesTheChild) {
  for (bool firstIsRoot : {true, false}) {
    // Two nodes never need a rotation, so the first inserted stays the root. {1, 2} gives it a
    // right child and {2, 1} a left one, which covers both ways of replacing it.
    list_t l = make(LISTLIB_LIST, 1, firstIsRoot ? std::vector<int>{1, 2} : std::vector<int>{2, 1});
    ASSERT_EQ(l->root, l->first);
    listlib_node *child = l->last;
    it_free(it_delete_FI(list_first(l)));
    EXPECT_EQ(l->root, child);
    // A leftover parent pointer would lead to the released node.
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(checkContainer(l), "");
    list_free(l);
  }
}

TEST_F(ListlibTest, RotationsAndBalanceStep) {
  // A right-leaning chain built by hand: the balance step rotates left at its top.
  listlib_node n[3] = {};
  for (auto &x : n) x.isRep = true;
  n[0].right = &n[1];
  n[1].parent = &n[0];
  n[1].right = &n[2];
  n[2].parent = &n[1];
  // Only n[1] gets its height filled in; n[0] keeps 0 although two levels hang below it. The
  // expected rotation thus depends on the balance step reading the child's heights.
  n[1].heightRight = 1;
  // Returns 1 when it had to rotate; the last check of this test expects 0 for a node already in
  // balance.
  EXPECT_EQ(AVL_balance(&n[0]), 1);
  EXPECT_EQ(n[1].parent, nullptr);
  EXPECT_EQ(n[1].left, &n[0]);
  EXPECT_EQ(n[1].heightLeft, 1);
  EXPECT_EQ(n[0].heightRight, 0);
  // The opposite rotation at the new top restores the chain and returns the node that is now on
  // top.
  EXPECT_EQ(AVL_rechtsDrehung(&n[1]), &n[0]);
  EXPECT_EQ(n[0].right, &n[1]);
  // n[1] has one level on the right and none on the left; a difference of one is allowed, so
  // nothing is rotated.
  EXPECT_EQ(AVL_balance(&n[1]), 0);
}

TEST_F(ListlibTest, DuplicateHasTheSameIndexShape) {
  // Three 8s and two 3s, so nodes that share a tree place are copied too, not just single ones.
  list_t l = make(LISTLIB_LIST, 1, {8, 3, 8, 1, 6, 3, 9, 12, 0, 8});
  list_t d = list_dup(l);
  EXPECT_EQ(keys(d), keys(l));
  EXPECT_EQ(sortedWalk(d), sortedWalk(l));
  // Walks both lists in step, pairing each node with its copy. The elements must be separate
  // objects, or freeing both lists would free them twice.
  for (listlib_node *x = l->first, *y = d->first; x != nullptr; x = x->next, y = y->next) {
    EXPECT_NE(x->elem, y->elem);
    EXPECT_EQ(x->isRep, y->isRep);
    EXPECT_EQ(x->heightLeft, y->heightLeft);
    // Node addresses differ between the two trees, so parents are compared by key, with -1
    // standing for no parent.
    EXPECT_EQ(x->parent == nullptr ? -1 : keyOf(x->parent->elem),
              y->parent == nullptr ? -1 : keyOf(y->parent->elem));
  }
  EXPECT_EQ(keyOf(d->root->elem), keyOf(l->root->elem));
  EXPECT_EQ(checkContainer(d), "");
  EXPECT_EQ(d->compare, l->compare);
  EXPECT_EQ(d->kind, l->kind);
  list_free(l);
  list_free(d);
}

// ---- Joining containers ---------------------------------------------------------------------

TEST_F(ListlibTest, ConcatTakesKindAndCallbacksOfTheLonger) {
  list_t a = make(LISTLIB_LIST, 0, {1});
  set_t b = make(LISTLIB_SET, 1, {2, 3, 4});
  // b is longer, with three elements against one, so the result becomes an ordered set although a
  // is an unordered list. The element order is still a's, then b's.
  list_t r = list_concat(a, b);
  EXPECT_EQ(keys(r), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(r->kind, LISTLIB_SET);
  EXPECT_TRUE(list_isSorted(r));
  EXPECT_EQ(r->copy, b->copy);
  EXPECT_EQ(checkContainer(r), "");
  set_t held = make(LISTLIB_SET, 1, {2, 1, 3});
  list_t r1 = list_concat(a, held);  // the set refuses a's 1: held's stays
  EXPECT_EQ(keys(r1), (std::vector<int>{2, 1, 3}));
  // Both 1s have the same key, so the id decides: in `held` the 1 has id 1, while the one in a has
  // id 0.
  EXPECT_EQ(idOf(r1->first->next->elem), 1);
  list_t b2 = make(LISTLIB_LIST, 1, {2, 3, 4});
  list_t r2 = list_concat(a, b2);
  EXPECT_EQ(keys(r2), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(r2->orderStatus, 1);
  EXPECT_EQ(checkContainer(r2), "");
  // With the longer list in front, the shorter one's element goes to the end.
  list_t r3 = list_concat(b2, a);
  EXPECT_EQ(keys(r3), (std::vector<int>{2, 3, 4, 1}));
  list_t empty = make(LISTLIB_LIST, 0, {});
  list_t r4 = set_union(empty, b);
  EXPECT_EQ(keys(r4), keys(b));
  // None of the joins above may consume or change its arguments, so a still holds its single 1.
  EXPECT_EQ(keys(a), (std::vector<int>{1}));
  for (list_t x : {a, b, held, r, r1, b2, r2, r3, empty, r4}) list_free(x);
}

TEST_F(ListlibTest, ConcatInPlaceOfLists) {
  // Ordered a shorter than b: b's record survives, holding a's nodes in its index.
  list_t a = make(LISTLIB_LIST, 1, {5, 1});
  list_t b = make(LISTLIB_LIST, 0, {4, 3, 2});
  // The index is built over nodes that are already in the list, before the join adds a's nodes to
  // it.
  list_setCompare(b, itemCompare, 1);
  list_t r = list_concat_FL(a, b);
  EXPECT_EQ(r, b);
  EXPECT_EQ(keys(r), (std::vector<int>{5, 1, 4, 3, 2}));
  EXPECT_EQ(checkContainer(r), "");
  // The join used up a's record, so one container is alive.
  EXPECT_EQ(listlib_liveCount(), 1u);
  // Unordered a: a survives; an empty argument is freed.
  list_t c = make(LISTLIB_LIST, 0, {7});
  // c is shorter than r and yet its record stays, unlike in the first join: the length is not what
  // decides here.
  list_t r2 = list_concat_FL(c, r);
  EXPECT_EQ(r2, c);
  EXPECT_EQ(keys(r2), (std::vector<int>{7, 5, 1, 4, 3, 2}));
  EXPECT_EQ(list_concat_FL(r2, make(LISTLIB_LIST, 0, {})), r2);
  // An empty argument is dropped even when its kind differs, and the other container comes back
  // unchanged, still a list.
  list_t e = make(LISTLIB_SET, 0, {});
  EXPECT_EQ(list_concat_FL(e, r2), r2);
  // Different kinds make a list.
  set_t s = make(LISTLIB_SET, 1, {7});
  list_t r3 = list_concat_FL(r2, s);
  EXPECT_EQ(r3->kind, LISTLIB_LIST);
  // As a list the result keeps both 7s, the one it had and the one from the set.
  EXPECT_EQ(keys(r3), (std::vector<int>{7, 5, 1, 4, 3, 2, 7}));
  list_free(r3);
}

TEST_F(ListlibTest, UnionInPlaceDropsHeldElements) {
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    // b shorter: its new elements go to the end in b's order.
    set_t a = make(LISTLIB_SET, order, {1, 2, 3, 4});
    set_t b = make(LISTLIB_SET, order, {6, 2, 5});
    excCalls.clear();
    registerAll(a);
    // b's 2 is already held and is freed; 6 and 5 are appended. That makes 4 + 3 - 1 = 6 live
    // items.
    set_t r = set_union_FS(a, b);
    EXPECT_EQ(r, a);
    EXPECT_EQ(keys(r), (std::vector<int>{1, 2, 3, 4, 6, 5}));
    ASSERT_EQ(excCalls.size(), 1u);
    EXPECT_EQ(excCalls[0].slot, 1);
    EXPECT_EQ(excCalls[0].key, 2);
    EXPECT_EQ(liveItems(), 6);
    EXPECT_EQ(checkContainer(r), "");
    // a shorter: its new elements go to the front in a's order.
    set_t c = make(LISTLIB_SET, order, {9, 1, 8});
    // The set r, with six elements, is longer than c, so its record is the one that stays. c's 1
    // is already held and dropped, which leaves 9 and 8 for the front.
    set_t r2 = set_union_FS(c, r);
    EXPECT_EQ(r2, r);
    EXPECT_EQ(keys(r2), (std::vector<int>{9, 8, 1, 2, 3, 4, 6, 5}));
    EXPECT_EQ(checkContainer(r2), "");
    set_free(r2);
  }
}

// ---- Set algebra and queries ----------------------------------------------------------------

TEST_F(ListlibTest, SetAlgebra) {
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    set_t a = make(LISTLIB_SET, order, {1, 2, 3, 4, 5});
    set_t b = make(LISTLIB_SET, order, {4, 6, 2});
    set_t i = set_intersection(a, b);
    EXPECT_EQ(keys(i), (std::vector<int>{4, 2}));  // a duplicate of the smaller set, filtered
    set_t n = set_negation(a, b);
    EXPECT_EQ(keys(n), (std::vector<int>{1, 3, 5}));
    // The same set serves as both arguments, so the call has to work without changing either while
    // it reads the other.
    set_t same = set_negation(a, a);
    EXPECT_TRUE(set_isEmpty(same));
    EXPECT_EQ(keys(a), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(keys(b), (std::vector<int>{4, 6, 2}));
    EXPECT_TRUE(set_isSubset(i, a));
    EXPECT_TRUE(set_isSubset(i, b));
    EXPECT_FALSE(set_isSubset(b, a));
    EXPECT_FALSE(set_isSubset(a, i));
    // The first element of b is 4. The plain form returns a new set, so a keeps its 4 and both
    // must be freed.
    set_t d = set_deleteElem(a, it_value_NC(set_first(b)));
    EXPECT_EQ(keys(d), (std::vector<int>{1, 2, 3, 5}));
    set_t big = make(LISTLIB_SET, order, {5, 4, 3, 2, 1, 0});
    // The _FS form uses up both arguments. b is still needed for the freeing below, so a duplicate
    // is passed, and `big` is reachable just through r.
    set_t r = set_negation_FS(big, set_dup(b));
    EXPECT_EQ(keys(r), (std::vector<int>{5, 3, 1, 0}));
    EXPECT_EQ(checkContainer(r), "");
    for (set_t x : {a, b, i, n, same, d, r}) set_free(x);
  }
}

TEST_F(ListlibTest, DeleteElemFreesHeldAndOptionallyTheArgument) {
  set_t s = make(LISTLIB_SET, 1, {1, 2, 3});
  excCalls.clear();
  registerAll(s);
  listlib_elem two = item(2);
  set_deleteElem_FS(s, two);
  EXPECT_EQ(keys(s), (std::vector<int>{1, 3}));
  // Two elements in the set plus the caller's `two`, which the _FS form does not free.
  EXPECT_EQ(liveItems(), 3);
  set_deleteElem_FA(s, two);  // not held: still freed
  EXPECT_EQ(liveItems(), 2);
  set_deleteElem_FA(s, item(1));
  EXPECT_EQ(keys(s), (std::vector<int>{3}));
  // Each of the three calls is reported, including the one whose element was no longer held.
  ASSERT_EQ(excCalls.size(), 3u);
  EXPECT_EQ(excCalls[0].slot, 4);
  EXPECT_EQ(excCalls[0].key, 2);
  set_free(s);
}

TEST_F(ListlibTest, Equality) {
  struct Case {
    const char *name;
    int kindA, orderA;
    std::vector<int> a;
    int kindB, orderB;
    std::vector<int> b;
    bool equal;
  };
  // Kind 0 behaves as a list, where order counts, and kind 1 as a set, where it does not. The
  // order status is no part of equality: unordered and ordered lists with the same keys are equal.
  const Case cases[] = {
      {"empty lists", 0, 0, {}, 0, 1, {}, true},
      {"lists in order", 0, 0, {1, 2, 2}, 0, 1, {1, 2, 2}, true},
      {"lists differ in order", 0, 0, {1, 2}, 0, 0, {2, 1}, false},
      {"kinds differ", 0, 0, {1}, 1, 0, {1}, false},
      {"lengths differ", 1, 1, {1, 2}, 1, 1, {1}, false},
      {"sets in any order", 1, 0, {3, 1, 2}, 1, 0, {1, 2, 3}, true},
      {"ordered sets", 1, 1, {3, 1, 2}, 1, 1, {2, 3, 1}, true},
      {"ordered sets differ", 1, 1, {3, 1, 2}, 1, 1, {2, 3, 4}, false},
      {"sets differ", 1, 0, {3, 1, 2}, 1, 1, {2, 3, 4}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    list_t a = make(c.kindA, c.orderA, c.a);
    list_t b = make(c.kindB, c.orderB, c.b);
    EXPECT_EQ(list_isEqual(a, b), c.equal);
    // Asked again with the arguments swapped and through the set name; the answer may depend on
    // neither.
    EXPECT_EQ(set_isEqual(b, a), c.equal);
    list_free(a);
    list_free(b);
  }
}

TEST_F(ListlibTest, ToStringJoinsWithSeparator) {
  list_t l = make(LISTLIB_LIST, 0, {1, 22, 333});
  char *t = list_toString(l, keyText, ", ");
  EXPECT_STREQ(t, "1, 22, 333");
  free(t);
  // A null separator joins the texts directly. The set name works on a list as well.
  t = set_toString(l, keyText, nullptr);
  EXPECT_STREQ(t, "122333");
  free(t);
  list_t e = make(LISTLIB_SET, 0, {});
  t = list_toString(e, keyText, ", ");
  // An empty container still gives an allocated empty string rather than null, and it has to be
  // freed like any other.
  EXPECT_STREQ(t, "");
  free(t);
  list_free(l);
  list_free(e);
}

TEST_F(ListlibTest, UniqueKeepsFirstOccurrence) {
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    list_t l = make(LISTLIB_LIST, order, {3, 1, 3, 2, 1, 3});
    excCalls.clear();
    registerAll(l);
    // Works in place and returns the same list. Of {3, 1, 3, 2, 1, 3} the ids 0, 1 and 3 stay, and
    // the other three elements are freed and reported.
    EXPECT_EQ(list_uniqueFA(l), l);
    EXPECT_EQ(l->kind, LISTLIB_SET);
    EXPECT_EQ(keys(l), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(idOf(l->first->elem), 0);
    EXPECT_EQ(excCalls.size(), 3u);
    EXPECT_EQ(liveItems(), 3);
    EXPECT_EQ(checkContainer(l), "");
    list_free(l);
  }
}

TEST_F(ListlibTest, ResortAfterElementsChanged) {
  for (bool viaSet : {false, true}) {
    list_t l = make(LISTLIB_LIST, 1, {10, 20, 30, 40, 50, 60, 70});
    // Change several keys behind the index's back, then rebuild it.
    int newKeys[] = {65, 5, 44, 41, 3, 66, 1};
    int i = 0;
    for (listlib_node *n = l->first; n != nullptr; n = n->next)
      static_cast<Item *>(n->elem)->key = newKeys[i++];
    if (viaSet)
      set_resort(l);
    else
      list_resort(l);
    EXPECT_EQ(checkContainer(l), "");
    std::vector<std::pair<int, int>> walk = sortedWalk(l);
    // The pairs compare by key first, and the keys are distinct, so this checks the key order
    // alone.
    EXPECT_TRUE(std::is_sorted(walk.begin(), walk.end()));
    list_free(l);
  }
  list_t l = make(LISTLIB_LIST, 1, {1, 2, 3, 4});
  list_iterator_t it = list_first(l);
  static_cast<Item *>(it_value_NC(it))->key = 9;
  // Repairs the index after a change to this one element. The key went from 1 to 9, above the
  // remaining 2, 3 and 4, so the iterator's element becomes the last in sort order.
  it_resort(it);
  EXPECT_TRUE(it_isLastBySort(it));
  EXPECT_EQ(checkContainer(l), "");
  list_free(l);
}

TEST_F(ListlibTest, PutCompareKeepsTheIndexConsistent) {
  list_t l = make(LISTLIB_LIST, 1, {2, 1});
  // Without a comparison function no sorted order can be kept, and the container must still be
  // consistent.
  list_putCompare(l, nullptr);
  EXPECT_EQ(checkContainer(l), "");
  list_putCompare(l, itemCompare);  // order status 1 again: the index is rebuilt
  EXPECT_EQ(checkContainer(l), "");
  EXPECT_EQ(keyOf(it_value_NC(list_firstBySort(l))), 1);
  EXPECT_EQ(list_getCompare(l), itemCompare);
  EXPECT_EQ(list_getFree(l), itemFree);
  list_free(l);
}

// ---- Node pool and statistics ---------------------------------------------------------------

TEST_F(ListlibTest, PoolMakesBlocksOfHundredAndReusesLastReleased) {
  // The result 1 means the pool was emptied. That gives the test a known start, whatever blocks
  // earlier tests took.
  ASSERT_EQ(listlib_poolFree(), 1);
  EXPECT_EQ(listlib_poolBlockCount(), 0u);
  size_t before = listlib_memoryUsed();
  std::vector<listlib_node *> nodes;
  // One node more than a block holds: the first 100 fill one block and the 101st needs a second.
  for (int i = 0; i < 101; ++i) nodes.push_back(listlib_nodeAlloc());
  EXPECT_EQ(listlib_poolBlockCount(), 2u);
  // A lower bound, so the pool may also count bookkeeping of its own.
  EXPECT_GE(listlib_memoryUsed() - before, 2 * 100 * sizeof(listlib_node));
  EXPECT_EQ(listlib_poolOff(), 0);  // nodes were taken
  listlib_nodeRelease(nodes[40]);
  listlib_nodeRelease(nodes[7]);
  // The released nodes form a stack: 7 went back last and is handed out first, then 40.
  EXPECT_EQ(listlib_nodeAlloc(), nodes[7]);
  EXPECT_EQ(listlib_nodeAlloc(), nodes[40]);
  size_t steady = listlib_memoryUsed();
  list_t l = make(LISTLIB_LIST, 1, {});
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 50; ++i) list_append_FA(l, item(i));
    while (!list_isEmpty(l)) it_free(it_delete_FI(list_first(l)));
  }
  list_free(l);
  // Only the first round took a block; the record is the only other allocation.
  EXPECT_LE(listlib_memoryUsed() - steady, 100 * sizeof(listlib_node) + 1024);
  // Even an empty container without nodes keeps the pool from being freed.
  list_t alive = list_new(0);
  EXPECT_EQ(listlib_poolFree(), 0);  // a container is alive
  list_free(alive);
  EXPECT_EQ(listlib_poolFree(), 1);
}

TEST_F(ListlibDeathTest, PoolOffTakesNodesFromTheHeap) {
  // The statement runs in a child process, so switching the pool off there does not affect the
  // other tests. The pool must be emptied first, because it cannot be switched off once nodes were
  // taken. Exit code 2 means that setup failed, 3 that the container check did.
  EXPECT_EXIT(
      {
        if (listlib_poolFree() != 1 || listlib_poolOff() != 1) exit(2);
        list_t l = make(LISTLIB_SET, 1, {3, 1, 2});
        it_free(it_delete_FI(list_first(l)));
        bool ok = listlib_poolBlockCount() == 0 && checkContainer(l).empty();
        list_free(l);
        exit(ok ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ListlibTest, MemoryCounterCountsRecordsIteratorsAndTables) {
  size_t before = listlib_memoryUsed();
  list_t l = list_new(LISTLIB_LIST);
  EXPECT_GE(listlib_memoryUsed() - before, sizeof(listlib_list));
  before = listlib_memoryUsed();
  // The table is allocated with the first handler and has room for every slot at once, so a single
  // registration costs the whole table.
  list_registerExcFct(l, 0, recordExc<0>);
  EXPECT_EQ(listlib_memoryUsed() - before, LISTLIB_EXC_SLOTS * sizeof(listlib_excFct));
  list_free(l);
}

// ---- Fatal misuse ---------------------------------------------------------------------------

TEST_F(ListlibDeathTest, FreeingTwiceOrAForeignHandleAborts) {
  list_t l = list_new(0);
  // The report prints the address as a decimal number, so the expected text is built the same way.
  std::string address = std::to_string(reinterpret_cast<uintptr_t>(l));
  // Both calls to list_free happen in the child process. In this process l is still alive and is
  // freed further down.
  EXPECT_EXIT(
      {
        list_free(l);
        list_free(l);
      },
      testing::KilledBySignal(SIGABRT),
      literal("listlib error: list freed more than once (" + address + ")!"));
  // Memory that never came from the library has to be told apart from a freed list; the two cases
  // have different messages.
  long notAContainer[16] = {};
  std::string foreign = std::to_string(reinterpret_cast<uintptr_t>(notAContainer));
  EXPECT_EXIT(list_free(reinterpret_cast<list_t>(notAContainer)), testing::KilledBySignal(SIGABRT),
              literal("listlib error: list was never allocated (" + foreign + ")!"));
  list_free(l);
  // Freeing null must simply return, without a report.
  list_free(nullptr);
}

TEST_F(ListlibDeathTest, NullHandlesAndMissingCallbacksAbort) {
  // list_new sets no callbacks, so this set lacks both compare and copy. `ordered` has them from
  // the helper.
  list_t bare = list_new(LISTLIB_SET);
  list_t ordered = make(LISTLIB_LIST, 0, {1});
  struct Case {
    const char *message;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"listlib(list_length): Parameter ist NULL.", [] { list_length(nullptr); }},
      {"listlib(list_append_FA): Parameter ist NULL.", [] { list_append_FA(nullptr, nullptr); }},
      {"listlib(it_next_FI): Parameter ist NULL.", [] { it_next_FI(nullptr); }},
      {"listlib(it_value_NC): Parameter ist NULL.", [] { it_value_NC(nullptr); }},
      {"listlib(list_concat_FL): Parameter ist NULL.", [=] { list_concat_FL(bare, nullptr); }},
      {"listlib(set_isElem): Standardfunktion compare ist NULL", [=] { set_isElem(bare, nullptr); }},
      {"listlib(set_insertElem_FA): Standardfunktion compare ist NULL",
       [=] { set_insertElem_FA(bare, nullptr); }},
      {"listlib(list_dup): Standardfunktion copy ist NULL", [=] { list_dup(bare); }},
      {"listlib(list_concat): Standardfunktion copy ist NULL", [=] { list_concat(ordered, bare); }},
      {"listlib(it_value): Standardfunktion copy ist NULL",
       [=] {
         // This change is made in the child process, so `ordered` keeps its copy function here.
         list_setCopy(ordered, nullptr);
         it_value(list_first(ordered));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // The messages contain parentheses, which mean grouping in a regular expression, so they are
    // escaped before matching.
    EXPECT_EXIT(c.call(), testing::KilledBySignal(SIGABRT), literal(c.message));
  }
  list_free(bare);
  list_free(ordered);
}

TEST_F(ListlibDeathTest, SortedOperationWithoutOrderAborts) {
  // A comparison function is set but declared to give no order, which is a different error from
  // having none.
  list_t l = make(LISTLIB_LIST, COMPARE_INDUCES_NO_ORDER, {2, 1});
  // EXPECT_EXIT matches standard error, so a report on standard output has to be wrapped to be
  // seen at all.
  EXPECT_EXIT(LISTLIB_STDOUT(list_firstBySort(l)), testing::KilledBySignal(SIGABRT),
              "^list_firstBySort: compare Funktion hat Status COMPARE_INDUCES_NO_ORDER$");
  EXPECT_EXIT(LISTLIB_STDOUT(it_nextBySort_FI(list_first(l))), testing::KilledBySignal(SIGABRT),
              "it_nextBySort_FI: compare Funktion hat Status COMPARE_INDUCES_NO_ORDER");
  EXPECT_EXIT(LISTLIB_STDOUT(list_resort(l)), testing::KilledBySignal(SIGABRT),
              "list_resort: compare Funktion");
  // With the function gone, the missing callback is reported instead, in the general form and
  // without the wrapper.
  list_putCompare(l, nullptr);
  EXPECT_EXIT(list_lastBySort(l), testing::KilledBySignal(SIGABRT),
              literal("listlib(list_lastBySort): Standardfunktion compare ist NULL"));
  list_free(l);
}

TEST_F(ListlibDeathTest, OtherReportsOnStandardOutput) {
  list_t a = make(LISTLIB_LIST, 0, {1});
  list_t b = make(LISTLIB_LIST, 0, {1});
  // The slots end at 6, so 7 is the first number past them; -1 checks the lower end. Both exit
  // with code 1 instead of aborting.
  EXPECT_EXIT(LISTLIB_STDOUT(list_registerExcFct(a, 7, recordExc<0>)), testing::ExitedWithCode(1),
              "^list_registerExcFct: Exception not defined.\n$");
  EXPECT_EXIT(LISTLIB_STDOUT(list_registerExcFct(a, -1, recordExc<0>)), testing::ExitedWithCode(1),
              "Exception not defined");
  // The two lists have equal contents, so the check has to look at which list an iterator belongs
  // to.
  EXPECT_EXIT(LISTLIB_STDOUT(it_subList(list_first(a), list_first(b))),
              testing::KilledBySignal(SIGABRT),
              literal("\nit_subList: Iteratoren arbeiten auf verschiedenen Listen.\n"));
  list_free(a);
  list_free(b);
}

TEST_F(ListlibDeathTest, TreeMisuseExitsWithOne) {
  list_t empty = make(LISTLIB_LIST, 1, {});
  // A node without children, so either rotation lacks the child it would bring to the top.
  listlib_node leaf = {};
  // The texts must match character for character, including spelling and line breaks, because the
  // pattern below is anchored at both ends.
  const std::pair<const char *, std::function<void()>> cases[] = {
      {"\nAVL_firstBySort: Parameter is NULL.\n\n", [] { AVL_firstBySort(nullptr); }},
      {"\nAVL_firstBySort: liste->root is NULL.\n\n", [=] { AVL_firstBySort(empty); }},
      {"\nAVL_lastBySort: Parameter is NULL.\n\n", [] { AVL_lastBySort(nullptr); }},
      {"\nAVL_lastBySort: liste->root is NULL.\n\n", [=] { AVL_lastBySort(empty); }},
      {"\nAVL_nextBySort: Parameter is NULL\n\n", [] { AVL_nextBySort(nullptr); }},
      {"\nAVL_prevBySort: Paramater is NULL.\n\n", [] { AVL_prevBySort(nullptr); }},
      {"AVL_linksDrehung(): Parameter is NULL\n", [] { AVL_linksDrehung(nullptr); }},
      {"AVL_linksDrehung(): right == NULL\n", [&] { AVL_linksDrehung(&leaf); }},
      {"AVL_rechtsDrehung(): Parameter is NULL\n", [] { AVL_rechtsDrehung(nullptr); }},
      {"AVL_rechtsDrehung(): left == NULL\n", [&] { AVL_rechtsDrehung(&leaf); }},
  };
  // Each case exits the process, so each one gets a child process of its own.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EXIT(LISTLIB_STDOUT(c.second()), testing::ExitedWithCode(1),
                "^" + literal(c.first) + "$");
  }
  list_free(empty);
}

}  // namespace
