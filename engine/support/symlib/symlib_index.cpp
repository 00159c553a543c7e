// Name index of the symbol tables: the name hash and the 211 buckets.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "symlib.h"
#include "symlib_internal.h"

using namespace symlib_detail;

namespace {

// Counts usable entries; each array is allocated one slot larger, for the null behind the last
// entry.
constexpr int kBucketCapacity = 20;
constexpr int kBucketGrowth = 10;

// Non-negative remainder, so that negative sums or numbers still name a bucket in 0..210.
int bucket_of(long long h) {
  long long r = h % SYMLIB_HASH_TABLE_SIZE;
  return static_cast<int>(r < 0 ? r + SYMLIB_HASH_TABLE_SIZE : r);
}

// The struct comes from new because its map needs a constructor, while the array comes from
// xcalloc so that it can later be resized with xrealloc and released with free. The zeroed slots
// already form an empty null-terminated list.
Bucket* new_bucket() {
  Bucket* b = new (std::nothrow) Bucket;
  if (!b) symlib_error_memory("[Malloc] not enough memory");
  b->entries = static_cast<symlib_object**>(xcalloc(kBucketCapacity + 1, sizeof(symlib_object*)));
  b->capacity = kBucketCapacity;
  return b;
}

void check_bucket(int bucket, const char* op) {
  if (bucket < 0 || bucket >= SYMLIB_HASH_TABLE_SIZE) symlib_error_arguments("(%s)", op);
}

// Of several entries with the same name, the one added last is returned. The string_view probe
// builds no temporary std::string.
symlib_object* bucket_lookup(const Bucket* b, const char* name) {
  auto it = b->by_name.find(std::string_view(name));
  return it == b->by_name.end() ? nullptr : it->second.last;
}

// Adds at the end without looking for duplicates and returns the position taken. The object's
// bucket_index is not set here.
int bucket_append(Bucket* b, symlib_object* o) {
  if (b->count >= b->capacity) {
    int grown = b->capacity + kBucketGrowth;
    // The 21st entry finds count 20 equal to capacity 20, so the capacity becomes 30 and the array
    // gets 31 slots.
    b->entries = static_cast<symlib_object**>(
        xrealloc(b->entries, (static_cast<std::size_t>(grown) + 1) * sizeof(symlib_object*)));
    b->capacity = grown;
  }
  int position = b->count;
  b->entries[b->count++] = o;
  b->entries[b->count] = nullptr;
  try {
    auto it = b->by_name.find(std::string_view(o->name));
    if (it == b->by_name.end()) {
      // The key is the map's own copy of the name, but a later delete looks it up through o->name,
      // so that text must not change while the object is stored.
      b->by_name.emplace(std::string(o->name), NameEntry{o, 1});
    } else {
      it->second.last = o;
      it->second.copies++;
    }
  } catch (const std::bad_alloc&) {
    symlib_error_memory("[Malloc] not enough memory");
  }
  return position;
}

}  // namespace

// Names starting with "_aux_" hash by the number behind the prefix: "_aux_300" gives 89 and
// "_aux_-5" gives 206. Without digits the result is 0.
int symlib_object_hash(const char* name) {
  if (!name) symlib_error_arguments("(symlib_object_hash)");
  if (strncmp(name, "_aux_", 5) == 0) {
    // The number behind the prefix as atoi reads it, reduced as it is read so that no length
    // of digits can overflow.
    const char* p = name + 5;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The remainder stays at most 210, so a step never exceeds 210 * 10 + 9 = 2109.
    long long r = 0;
    while (*p >= '0' && *p <= '9') r = (r * 10 + (*p++ - '0')) % SYMLIB_HASH_TABLE_SIZE;
    return bucket_of(negative ? -r : r);
  }
  // Bytes from 128 up count as negative whether or not plain char is signed on the platform.
  const auto* s = reinterpret_cast<const signed char*>(name);
  long n = static_cast<long>(strlen(name));
  long long h = s[0] + s[n];
  if (n > 3) {
    long m = n / 2;
    h += s[m - 1] + s[m] + s[m + 1];
  }
  // Indexes past either end are clamped: to the terminator, which adds 0, or to the first
  // character, which then counts repeatedly. "ab" sums to 97 + 98 + 98 + 4 * 97 = 681, bucket 48.
  for (long k = 1; k <= 5; ++k) {
    h += s[k < n ? k : n];
    h += s[n - k > 0 ? n - k : 0];
  }
  return bucket_of(h);
}

symlib_hash_table* symlib_hash_table_new(void) {
  auto* h = static_cast<symlib_hash_table*>(xcalloc(1, sizeof(symlib_hash_table)));
  // All buckets are created up front, so the other calls use them without a null check.
  for (auto& b : h->buckets) b = new_bucket();
  return h;
}

// Releases the buckets and their arrays, not the objects they refer to.
void symlib_hash_table_free(symlib_hash_table* h) {
  if (!h) return;
  for (Bucket* b : h->buckets) {
    if (!b) continue;
    free(b->entries);
    delete b;
  }
  free(h);
}

symlib_object* symlib_hash_table_lookup(symlib_hash_table* h, const char* name) {
  if (!h || !name) symlib_error_arguments("(symlib_hash_table_lookup)");
  return bucket_lookup(h->buckets[symlib_object_hash(name)], name);
}

// The bucket is only checked for range; a value other than the name's hash searches the wrong
// bucket.
symlib_object* symlib_hash_table_lookup_by_hash_value(symlib_hash_table* h, const char* name,
                                                      int bucket) {
  if (!h || !name) symlib_error_arguments("(symlib_hash_table_lookup_by_hash_value)");
  check_bucket(bucket, "symlib_hash_table_lookup_by_hash_value");
  return bucket_lookup(h->buckets[bucket], name);
}

symlib_object* symlib_symtab_lookup(symlib_symtab* t, const char* name) {
  if (!t || !name) symlib_error_arguments("(symlib_symtab_lookup)");
  return symlib_hash_table_lookup(t->hash_table, name);
}

symlib_object* symlib_symtab_find(symlib_symtab* t, const char* name) {
  if (!t || !name) symlib_error_arguments("(symlib_symtab_find)");
  return symlib_symtab_lookup(t, name);
}

// Accepts a name that is already present; the new entry then hides the older one from lookups.
int symlib_hash_table_insert_item(symlib_hash_table* h, symlib_object* o) {
  if (!h || !o || !o->name) symlib_error_arguments("(symlib_hash_table_insert_item)");
  return bucket_append(h->buckets[symlib_object_hash(o->name)], o);
}

int symlib_hash_table_insert_item_by_hash_value(symlib_hash_table* h, symlib_object* o,
                                                int bucket) {
  if (!h || !o || !o->name) symlib_error_arguments("(symlib_hash_table_insert_item_by_hash_value)");
  check_bucket(bucket, "symlib_hash_table_insert_item_by_hash_value");
  Bucket* b = h->buckets[bucket];
  // Unlike symlib_hash_table_insert_item, a duplicate name is refused with -1 and the bucket stays
  // unchanged.
  if (bucket_lookup(b, o->name)) return -1;
  return bucket_append(b, o);
}

void symlib_hash_table_delete_item_by_hash_value_and_index(symlib_hash_table* h, symlib_object* o,
                                                           int bucket, int position) {
  static const char* op = "symlib_hash_table_delete_item_by_hash_value_and_index";
  if (!h || !o) symlib_error_arguments("(%s)", op);
  check_bucket(bucket, op);
  Bucket* b = h->buckets[bucket];
  if (position < 0 || position >= b->count) symlib_error_arguments("(%s)", op);
  symlib_object* stored = b->entries[position];
  if (stored != o)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(%s):\nObject stored in 'hash_table[hash_value]->entries[index]' (\"%s\")\nis "
                 "not the same as the one which is to be deleted (\"%s\")",
                 op, text_or_empty(stored->name), text_or_empty(o->name));
  // Closes the gap and keeps the order. Deleting position 1 of A, B, C moves C to 1 and sets its
  // bucket_index to 1.
  for (int i = position; i + 1 < b->count; ++i) {
    b->entries[i] = b->entries[i + 1];
    b->entries[i]->bucket_index = i;
  }
  b->count--;
  b->entries[b->count] = nullptr;

  auto it = b->by_name.find(std::string_view(o->name));
  if (it == b->by_name.end()) return;
  // The array is already compacted here, so the backward scan below cannot meet the removed slot.
  // If an earlier duplicate was deleted, last stays valid and no scan is needed.
  if (--it->second.copies == 0) {
    b->by_name.erase(it);
  } else if (it->second.last == o) {
    // Another entry of the same name remains: the new last one is found from the end.
    for (int i = b->count - 1; i >= 0; --i)
      if (strcmp(b->entries[i]->name, o->name) == 0) {
        it->second.last = b->entries[i];
        break;
      }
  }
}

// Finds the object by address, not by name, in the bucket of its current name. An object that is
// not there is silently ignored.
void symlib_hash_table_delete_item(symlib_hash_table* h, symlib_object* o) {
  if (!h || !o || !o->name) symlib_error_arguments("(symlib_hash_table_delete_item)");
  int bucket = symlib_object_hash(o->name);
  Bucket* b = h->buckets[bucket];
  for (int i = b->count - 1; i >= 0; --i)
    if (b->entries[i] == o) {
      symlib_hash_table_delete_item_by_hash_value_and_index(h, o, bucket, i);
      return;
    }
}

int symlib_hash_table_bucket_count_get(symlib_hash_table* h, int bucket) {
  if (!h) symlib_error_arguments("(symlib_hash_table_bucket_count_get)");
  check_bucket(bucket, "symlib_hash_table_bucket_count_get");
  return h->buckets[bucket]->count;
}

// Leaves out the extra null slot: 20 at first, then 30, 40 and so on. Deleting entries does not
// lower it.
int symlib_hash_table_bucket_capacity_get(symlib_hash_table* h, int bucket) {
  if (!h) symlib_error_arguments("(symlib_hash_table_bucket_capacity_get)");
  check_bucket(bucket, "symlib_hash_table_bucket_capacity_get");
  return h->buckets[bucket]->capacity;
}
