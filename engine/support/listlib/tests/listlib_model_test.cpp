// Randomized test: long mixed sequences of container operations against a simple model (a vector
// for list order; the elements ordered by key and, among equal keys, by the order in which they
// entered the index). After every operation the container's structure is checked and both orders
// are compared with the model.

#include "listlib.h"
#include "listlib_internal.h"
#include "listlib_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace listlib_test;

namespace {

// Reference the container is compared with. List order is stored directly; sorted order is worked
// out on demand from key and seq. Every successful container operation must therefore be repeated
// here, with a new seq wherever an element enters the index.
struct Model {
  struct Entry {
    int key;
    int id;
    long seq;  // when the element entered the index
  };
  std::vector<Entry> items;  // list order
  // Follows the container, not the configuration: the "unique" step turns a list into a set
  // partway through a run.
  int kind;
  bool indexed;
  // Refused elements take no number. Numbers are unique within a model, so two entries never tie.
  long nextSeq = 0;

  std::vector<int> keys() const {
    std::vector<int> r;
    for (const Entry &e : items) r.push_back(e.key);
    return r;
  }
  std::vector<std::pair<int, int>> sorted() const {
    std::vector<Entry> s = items;
    // std::sort is not stable, so the order of equal keys must come from seq. Entries (5, seq 3)
    // and (5, seq 1) come out with seq 1 first, whatever their list positions.
    std::sort(s.begin(), s.end(), [](const Entry &a, const Entry &b) {
      return a.key != b.key ? a.key < b.key : a.seq < b.seq;
    });
    std::vector<std::pair<int, int>> r;
    for (const Entry &e : s) r.emplace_back(e.key, e.id);
    return r;
  }
  bool holds(int key) const {
    return std::any_of(items.begin(), items.end(), [&](const Entry &e) { return e.key == key; });
  }
  // The element a membership test finds: the group's first entered (index), else the first in
  // list order.
  int found(int key) const {
    // Returns a position, or -1 when the key is absent. With key 7 at position 0 (seq 5) and at
    // position 3 (seq 2), an indexed model answers 3 and an unindexed one 0. Prepending produces
    // such cases, because the later entry then stands first in the list.
    int best = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (items[i].key != key) continue;
      if (best < 0) best = i;
      if (!indexed) break;
      if (items[i].seq < items[best].seq) best = i;
    }
    return best;
  }
  // Numbers the entries afresh in list order, so equal keys are then ranked by list position
  // instead of by when they entered.
  void resequence() {
    for (Entry &e : items) e.seq = nextSeq++;
  }
};

struct Config {
  const char *name;
  int kind;
  int order;
};

class ListlibModelTest : public ::testing::TestWithParam<Config> {};

TEST_P(ListlibModelTest, MixedOperationsKeepListAndSortOrder) {
  const Config cfg = GetParam();
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << cfg.name << " seed " << seed);
    // The counter is compared with the model's size as an absolute number, so each seed has to
    // start from zero.
    liveItems() = 0;
    std::mt19937 rng(seed);
    // The standard fixes the output of mt19937, and the plain modulo adds nothing that depends on
    // the library, so a failing seed and step can be repeated. n must be above zero.
    auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int keyRange = seed % 2 == 0 ? 12 : 400;  // many equal keys, or few
    // Ids never repeat within a run, which lets the checks tell elements with equal keys apart.
    int nextId = 0;

    list_t l = itemContainer(cfg.kind, cfg.order);
    Model m{{}, cfg.kind, cfg.order == 1};

    // Needs 0 <= pos < size, since running off the end gives null. The caller must consume or free
    // the result, because no iterator may be left after a step.
    auto iteratorAt = [&](int pos) {
      list_iterator_t it = list_first(l);
      for (int i = 0; i < pos; ++i) it = it_next_FI(it);
      return it;
    };
    auto isSet = [&] { return m.kind == LISTLIB_SET; };
    // A small ordered set of random keys, for the operations on two containers.
    auto smallSet = [&](int maxSize, std::vector<Model::Entry> &entries) {
      set_t s = itemContainer(LISTLIB_SET, 1);
      // The + 1 makes maxSize itself possible; 0 is possible too, so empty arguments are covered.
      int n = rnd(maxSize + 1);
      for (int i = 0; i < n; ++i) {
        int k = rnd(keyRange);
        if (std::any_of(entries.begin(), entries.end(), [&](auto &e) { return e.key == k; }))
          continue;
        int id = nextId++;
        set_insertElem_FA(s, item(k, id));
        // The 0 is a placeholder: whoever adds the entry to the model gives it a real sequence
        // number.
        entries.push_back({k, id, 0});
      }
      return s;
    };

    for (int step = 0; step < 2500; ++step) {
      int size = static_cast<int>(m.items.size());
      int op = rnd(100);
      std::string what;
      // Below three elements an add is forced whatever was rolled. That keeps rnd(size) in the
      // other branches from dividing by zero.
      if (op < 30 || size < 3) {  // append or prepend
        bool front = rnd(3) == 0;
        int k = rnd(keyRange), id = nextId++;
        what = front ? "prepend" : "append";
        if (front)
          list_prepend_FA(l, item(k, id));
        else
          list_append_FA(l, item(k, id));
        // A set drops an equal element, so the model stays unchanged; the live count at the end of
        // the step shows that the refused item was freed.
        if (!(isSet() && m.holds(k))) {
          Model::Entry e{k, id, m.nextSeq++};
          if (front)
            m.items.insert(m.items.begin(), e);
          else
            m.items.push_back(e);
        }
      } else if (op < 42) {  // insert at an iterator
        what = "insert";
        int pos = rnd(size), k = rnd(keyRange), id = nextId++;
        list_iterator_t it = it_insertElem_FA(iteratorAt(pos), item(k, id));
        // The returned iterator stands on the element that follows the insertion. With 4 elements
        // and pos 1, an accepted element lands at 2 and the iterator at 3; a refused one just
        // moves the iterator to 2. With pos 3 both cases run off the end and give null.
        int expectPos = pos + 1;
        if (!(isSet() && m.holds(k))) {
          m.items.insert(m.items.begin() + pos + 1, {k, id, m.nextSeq++});
          expectPos = pos + 2;
        }
        if (expectPos >= static_cast<int>(m.items.size())) {
          EXPECT_EQ(it, nullptr) << what;
        } else {
          ASSERT_NE(it, nullptr) << what;
          EXPECT_EQ(idOf(it_value_NC(it)), m.items[expectPos].id) << what;
          it_free(it);
        }
      } else if (op < 58) {  // delete at an iterator
        what = "delete";
        int pos = rnd(size);
        list_iterator_t it = it_delete_FI(iteratorAt(pos));
        m.items.erase(m.items.begin() + pos);
        // After the erase, pos names the former follower. Deleting position 3 of 4 leaves size 3,
        // so pos equals size and no follower exists.
        if (pos == static_cast<int>(m.items.size())) {
          EXPECT_EQ(it, nullptr);
        } else {
          ASSERT_NE(it, nullptr);
          EXPECT_EQ(idOf(it_value_NC(it)), m.items[pos].id);
          it_free(it);
        }
      } else if (op < 68) {  // change the value at an iterator
        what = "change";
        int pos = rnd(size), k = rnd(keyRange), id = nextId++;
        list_iterator_t it = it_changeValue_FA(iteratorAt(pos), item(k, id));
        int held = isSet() ? m.found(k) : -1;
        // Held at another position means the set would have the value twice, so the current
        // element goes. Held at pos itself is an ordinary replacement.
        if (held >= 0 && held != pos) {
          EXPECT_EQ(it, nullptr);
          m.items.erase(m.items.begin() + pos);
        } else {
          // The new value enters the index behind its equals, even when the key did not change,
          // hence the fresh sequence number.
          m.items[pos] = {k, id, m.nextSeq++};
          ASSERT_NE(it, nullptr);
          EXPECT_EQ(idOf(it_value_NC(it)), id);
          it_free(it);
        }
      } else if (op < 76) {  // membership, find and delete by value
        what = "find/delete";
        int k = rnd(keyRange);
        // The lookup key counts as a live item too, so it must be freed before the check that ends
        // the step.
        listlib_elem key = item(k, -1);
        EXPECT_EQ(list_isElem(l, key), m.holds(k));
        int expect = m.found(k);
        list_iterator_t it = list_find(l, key);
        if (expect < 0) {
          EXPECT_EQ(it, nullptr);
        } else {
          ASSERT_NE(it, nullptr);
          EXPECT_EQ(idOf(it_value_NC(it)), m.items[expect].id);
          // The next equal element in list order after it.
          list_iterator_t next = it_find(it, key);
          // The scan follows list positions even when there is an index: an equal element standing
          // before `expect` is not a valid answer.
          int after = -1;
          for (int i = expect + 1; i < size && after < 0; ++i)
            if (m.items[i].key == k) after = i;
          if (after < 0)
            EXPECT_EQ(next, nullptr);
          else
            EXPECT_EQ(idOf(it_value_NC(next)), m.items[after].id);
          it_free(next);
          it_free(it);
        }
        if (rnd(2) == 0) {
          set_deleteElem_FS(l, key);
          // Deleting by value removes the same element that the find returned, so `expect` serves
          // for both.
          if (expect >= 0) m.items.erase(m.items.begin() + expect);
        }
        itemFree(key);
      } else if (op < 80) {  // join a small set in place
        what = "concat";
        std::vector<Model::Entry> entries;
        // The small set is kept no longer than l. A union in place with a longer second set would
        // put l's new elements in front of it, which the plain append in the model does not
        // describe.
        set_t b = smallSet(std::min(size, 6), entries);
        if (m.kind != LISTLIB_SET) {
          // Kinds differ: the result is a list holding all of b.
          l = list_concat_FL(l, b);
          for (auto &e : entries) m.items.push_back({e.key, e.id, m.nextSeq++});
        } else {
          // The call takes over both sets, so b is not freed here and l must be replaced by the
          // result.
          l = set_union_FS(l, b);
          for (auto &e : entries)
            if (!m.holds(e.key)) m.items.push_back({e.key, e.id, m.nextSeq++});
        }
      } else if (op < 85) {  // remove the elements of a small set
        what = "negation";
        std::vector<Model::Entry> entries;
        set_t b = smallSet(5, entries);
        l = set_negation_FS(l, b);
        // A list loses every element with a matching key, not just the first one found.
        m.items.erase(std::remove_if(m.items.begin(), m.items.end(),
                                     [&](const Model::Entry &x) {
                                       return std::any_of(entries.begin(), entries.end(),
                                                          [&](auto &e) { return e.key == x.key; });
                                     }),
                      m.items.end());
      } else if (op < 89 && isSet()) {  // intersection and negation leave their arguments alone
        what = "intersection";
        std::vector<Model::Entry> entries;
        set_t b = smallSet(8, entries);
        set_t i = set_intersection(l, b);
        set_t n = set_negation(l, b);
        // Compared without regard to order, because the intersection follows the list order of the
        // smaller set, which may be b.
        std::multiset<int> expectI, expectN, gotI, gotN;
        for (auto &x : m.items)
          (std::any_of(entries.begin(), entries.end(), [&](auto &e) { return e.key == x.key; })
               ? expectI
               : expectN)
              .insert(x.key);
        for (int k : keys(i)) gotI.insert(k);
        for (int k : keys(n)) gotN.insert(k);
        EXPECT_EQ(gotI, expectI);
        EXPECT_EQ(gotN, expectN);
        EXPECT_EQ(checkContainer(i), "");
        EXPECT_EQ(checkContainer(n), "");
        EXPECT_EQ(set_isSubset(i, l), 1);
        for (set_t x : {i, n, b}) set_free(x);
      } else if (op < 93) {  // duplicate and replace
        what = "dup";
        list_t d = list_dup(l);
        EXPECT_EQ(list_isEqual(l, d), 1);
        list_free(l);
        // The run goes on with the duplicate, so an error in its copied index shows up in later
        // steps as well.
        l = d;
      } else if (op < 96 && m.indexed) {  // rebuild the index
        what = "resort";
        list_resort(l);
        // The rebuild ranks equal keys by list position and forgets when they entered, so the
        // model must be renumbered to match.
        m.resequence();
      } else if (op < 97 && !isSet()) {  // make the list a set
        what = "unique";
        list_uniqueFA(l);
        std::vector<Model::Entry> kept;
        for (const Model::Entry &e : m.items) {
          // Decides which of several equal elements survives: the first entered with an index, the
          // first in the list without one. `items` stays whole until the loop ends, so every
          // lookup sees the full group.
          int first = m.found(e.key);
          if (m.items[first].id == e.id) kept.push_back(e);
        }
        m.items = kept;
        m.kind = LISTLIB_SET;
      } else {  // sorted walk through iterators
        what = "walk";
        if (m.indexed) {
          std::vector<std::pair<int, int>> walk;
          // The step past the last element frees the iterator and returns null, so the loop leaves
          // nothing behind.
          for (list_iterator_t it = list_firstBySort(l); it != nullptr; it = it_nextBySort_FI(it))
            walk.emplace_back(keyOf(it_value_NC(it)), idOf(it_value_NC(it)));
          EXPECT_EQ(walk, m.sorted());
        }
      }

      // ASSERT rather than EXPECT: once container and model differ, every later step would only
      // repeat the failure.
      ASSERT_EQ(checkContainer(l), "") << "after " << what << " at step " << step;
      ASSERT_EQ(keys(l), m.keys()) << "after " << what << " at step " << step;
      if (m.indexed) {
        ASSERT_EQ(sortedWalk(l), m.sorted()) << "after " << what << " at step " << step;
        ASSERT_EQ(sortedWalkBackward(l), m.sorted()) << "after " << what << " at step " << step;
      }
      // Catches elements leaked by the operation as well as elements freed too often.
      ASSERT_EQ(liveItems(), static_cast<int>(m.items.size())) << "after " << what;
      ASSERT_EQ(l->iterators, nullptr) << "after " << what;
    }
    list_free(l);
    EXPECT_EQ(liveItems(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, ListlibModelTest,
                         testing::Values(Config{"OrderedList", LISTLIB_LIST, 1},
                                         Config{"OrderedSet", LISTLIB_SET, 1},
                                         Config{"UnorderedList", LISTLIB_LIST, 0},
                                         Config{"UnorderedSet", LISTLIB_SET, 0}),
                         [](const testing::TestParamInfo<Config> &info) {
                           // GoogleTest needs these names to be unique and free of spaces and
                           // punctuation, which the names above respect.
                           return std::string(info.param.name);
                         });

}  // namespace
