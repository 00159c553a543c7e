/*
 * symlib_internal: what the symlib sources share and the public header does not show.
 *
 * The name index: SYMLIB_HASH_TABLE_SIZE buckets, each an array of object references in the order
 * added (the observable layout: positions are the objects' bucket indexes, a new bucket has
 * capacity 20 and grows by 10). Beside the array every bucket keeps a map from name to the last
 * entry of that name and the number of entries of that name, so that a lookup costs one hash
 * probe however long the bucket gets; the map always agrees with a backward scan of the array.
 */
#ifndef SYMLIB_INTERNAL_H
#define SYMLIB_INTERNAL_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "symlib.h"

namespace symlib_detail {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

struct NameEntry {
  symlib_object* last; /* the entry of this name nearest to the end of the bucket */
  int copies;          /* entries of this name in the bucket */
};

struct Bucket {
  symlib_object** entries = nullptr; /* room for capacity + 1; null behind the last */
  int count = 0;
  int capacity = 0;
  std::unordered_map<std::string, NameEntry, NameHash, std::equal_to<>> by_name;
};

/* Allocation helpers that end the process with the library's memory messages. */
void* xmalloc(std::size_t bytes);
void* xcalloc(std::size_t n, std::size_t size);
void* xrealloc(void* p, std::size_t bytes);
char* xstrdup(const char* s);       /* null stays null */

/* Messages switch (process-wide). */
bool messages_on();

/* A growing list of objects that ends as a malloc'ed null-terminated array. */
class ObjectList {
 public:
  void push(symlib_object* o) { items_.push_back(o); }
  std::vector<symlib_object*>& items() { return items_; }
  symlib_object** release_array() const;

 private:
  std::vector<symlib_object*> items_;
};

/* Appends an object to a table's array, growing it by 100 when full, and keeps the null entry. */
void symtab_append(symlib_symtab* t, symlib_object* o);
/* Sets a table's capacity and makes room for capacity + 1 entries. The storage grows at least
   twofold, so that a table of n objects costs O(n) copying, whatever steps the capacity takes. */
void symtab_set_capacity(symlib_symtab* t, int capacity);
/* Releases the four client words of an object through the release functions. */
void release_object_client_words(symlib_object* o);
/* Names of the codes for messages, not copied. */
const char* class_name_NC(int obj_class);
/* Number of entries of a null-terminated array. */
int null_terminated_length(void* const* array);
/* Visits the objects reached from root in post order: children(o, out) lists o's children in
   order; enter(o) decides, when a child is reached, whether to walk it; visit(o) runs after o's
   children. Iterative, so that deep nesting cannot exhaust the call stack. */
template <class Children, class Enter, class Visit>
void post_order(symlib_object* root, Children children, Enter enter, Visit visit) {
  struct Frame {
    symlib_object* o;
    std::vector<symlib_object*> kids;
    std::size_t next;
  };
  if (!root || !enter(root)) return;
  std::vector<Frame> stack;
  stack.push_back({root, {}, 0});
  children(root, stack.back().kids);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.kids.size()) {
      symlib_object* c = f.kids[f.next++];
      if (c && enter(c)) {
        stack.push_back({c, {}, 0});
        children(c, stack.back().kids);
      }
      continue;
    }
    symlib_object* o = f.o;
    stack.pop_back();
    visit(o);
  }
}

/* The writers' order: components, then the type reference, then the object; marked objects and
   enumeration elements are skipped. write(o) runs for each object after it is marked. */
template <class Write>
void write_in_dependency_order(symlib_object* root, Write write) {
  post_order(
      root,
      [](symlib_object* o, std::vector<symlib_object*>& out) {
        if (o->components)
          for (int i = 0; i < o->components_count && o->components[i]; ++i)
            out.push_back(o->components[i]);
        if (o->type_reference) out.push_back(o->type_reference);
      },
      [](symlib_object* o) {
        return !o->walk_mark && o->obj_class != SYMLIB_CLASS_ENUM_COMPONENT;
      },
      [&](symlib_object* o) {
        o->walk_mark = 1;
        write(o);
      });
}

/* Clears the walk marks of every object of the table. */
void clear_marks(symlib_symtab* t);

/* The binary writer's buffer: its allocated size, and its release (size and use back to 0). */
long binary_write_buffer_size();
/* The scrambling step (its own inverse) over bytes 20 .. length - 1 of a file image. */
void binary_scramble(unsigned char* data, long length);
void binary_write_buffer_release();

/* A text or "" for printing. */
inline const char* text_or_empty(const char* s) { return s ? s : ""; }

// The table argument of a library call; a null table is the caller's fault (op names the call).
inline symlib_symtab* checked_table(symlib_symtab* t, const char* op) {
  if (!t) symlib_error_arguments("(%s)", op);
  return t;
}

inline bool is_type(const symlib_object* o) {
  return o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION ||
         o->obj_class == SYMLIB_CLASS_TYPE_REFERENCE;
}

// Ends a text read in progress (the reader's state), so that an error that leaves the read without
// unwinding it - the process ends, or a caller resumes after its exit - leaves no read behind.
void end_reading();

}  // namespace symlib_detail

struct symlib_hash_table {
  symlib_detail::Bucket* buckets[SYMLIB_HASH_TABLE_SIZE];
};

// The rule of both table readers for the name of an object or an enumeration element: a
// non-empty SMI identifier (blanks are compacted away in place, as symlib_identifier_check does);
// any other name ends the process with code -15 and "illegal SMI-identifier".
void symlib_name_check(char* name);

#endif
