// listlib's heap access: the statistics counter, the record of live container handles and the
// node pool.

#include "listlib_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

size_t memoryUsed = 0;

}  // namespace

void listlib_outOfMemory(void) {
  fputs("listlib: not enough memory!\n", stderr);
  abort();
}

void *listlib_alloc(size_t size) {
  void *p = malloc(size);
  if (p == nullptr) listlib_outOfMemory();
  memoryUsed += size;
  return p;
}

void *listlib_realloc(void *p, size_t oldSize, size_t newSize) {
  void *q = realloc(p, newSize);
  if (q == nullptr) listlib_outOfMemory();
  if (newSize > oldSize) memoryUsed += newSize - oldSize;
  return q;
}

size_t listlib_memoryUsed(void) { return memoryUsed; }

// ---- Live container handles -------------------------------------------------------------------
//
// An open-addressing table of record addresses. A slot holds 0 (empty), the address (a live
// container) or the address with bit 0 set (a freed one; records are malloc'd, so bit 0 of a real
// address is 0). Slots are never emptied one by one; when the table fills up and most entries are
// freed ones, the table is rebuilt with the live entries only (a later second free of a dropped
// address is then reported as a handle that was never a container, and still aborts).

namespace {

uintptr_t *liveTab = nullptr;
size_t liveCap = 0;    // a power of two
size_t liveUsed = 0;   // occupied slots
size_t liveCount = 0;  // live entries

size_t liveSlot(uintptr_t key, uintptr_t *tab, size_t cap) {
  size_t i = static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull) & (cap - 1);
  while (tab[i] != 0 && (tab[i] & ~static_cast<uintptr_t>(1)) != key) i = (i + 1) & (cap - 1);
  return i;
}

void liveRebuild() {
  size_t freed = liveUsed - liveCount;
  bool dropFreed = freed > liveCount;
  size_t need = (dropFreed ? liveCount : liveUsed) + 1;
  size_t cap = 64;
  while (cap < 4 * need) cap *= 2;
  uintptr_t *tab = static_cast<uintptr_t *>(listlib_alloc(cap * sizeof(uintptr_t)));
  memset(tab, 0, cap * sizeof(uintptr_t));
  size_t used = 0;
  for (size_t i = 0; i < liveCap; ++i) {
    uintptr_t k = liveTab[i];
    if (k == 0 || (dropFreed && (k & 1))) continue;
    tab[liveSlot(k & ~static_cast<uintptr_t>(1), tab, cap)] = k;
    ++used;
  }
  free(liveTab);
  liveTab = tab;
  liveCap = cap;
  liveUsed = used;
}

}  // namespace

void listlib_liveAdd(const void *handle) {
  uintptr_t key = reinterpret_cast<uintptr_t>(handle);
  if (2 * (liveUsed + 1) > liveCap) liveRebuild();
  size_t i = liveSlot(key, liveTab, liveCap);
  if (liveTab[i] == 0) ++liveUsed;
  liveTab[i] = key;
  ++liveCount;
}

int listlib_liveRemove(const void *handle) {
  uintptr_t key = reinterpret_cast<uintptr_t>(handle);
  if (liveCap == 0) return 2;
  size_t i = liveSlot(key, liveTab, liveCap);
  if (liveTab[i] == 0) return 2;
  if (liveTab[i] & 1) return 1;
  liveTab[i] = key | 1;
  --liveCount;
  return 0;
}

size_t listlib_liveCount(void) { return liveCount; }

// ---- Node pool ----------------------------------------------------------------------------------
//
// Nodes are made in blocks of LISTLIB_POOL_BLOCK and handed out from the newest block; released
// nodes go onto a free list threaded through their `next` field and are reused last-released
// first. Blocks go back to the heap only through listlib_poolFree.

namespace {

bool poolOn = true;
bool poolTaken = false;       // a node was handed out since set-up
listlib_node **blocks = nullptr;
size_t blockCount = 0;
size_t blockCap = 0;
size_t usedInNewest = 0;      // nodes handed out from the newest block
listlib_node *released = nullptr;

void newBlock() {
  if (blockCount == blockCap) {
    size_t cap = blockCap == 0 ? 16 : 2 * blockCap;
    blocks = static_cast<listlib_node **>(
        listlib_realloc(blocks, blockCap * sizeof(listlib_node *), cap * sizeof(listlib_node *)));
    blockCap = cap;
  }
  blocks[blockCount++] =
      static_cast<listlib_node *>(listlib_alloc(LISTLIB_POOL_BLOCK * sizeof(listlib_node)));
  usedInNewest = 0;
}

}  // namespace

void listlib_poolInit(void) {
  if (blockCount == 0) newBlock();
}

listlib_node *listlib_nodeAlloc(void) {
  if (!poolOn) return static_cast<listlib_node *>(listlib_alloc(sizeof(listlib_node)));
  poolTaken = true;
  if (released != nullptr) {
    listlib_node *n = released;
    released = n->next;
    return n;
  }
  if (blockCount == 0 || usedInNewest == LISTLIB_POOL_BLOCK) newBlock();
  return &blocks[blockCount - 1][usedInNewest++];
}

void listlib_nodeRelease(listlib_node *n) {
  if (n == nullptr) return;
  if (!poolOn) {
    free(n);
    return;
  }
  n->next = released;
  released = n;
}

int listlib_poolOff(void) {
  if (poolTaken) return 0;
  poolOn = false;
  return 1;
}

int listlib_poolFree(void) {
  if (listlib_liveCount() != 0) return 0;
  for (size_t i = 0; i < blockCount; ++i) free(blocks[i]);
  free(blocks);
  blocks = nullptr;
  blockCount = blockCap = usedInNewest = 0;
  released = nullptr;
  poolTaken = false;
  return 1;
}

size_t listlib_poolBlockCount(void) { return blockCount; }
