/* The visited-state store's containers, not for use outside this folder: the arena of change
 * arrays, the blocks that hold the records and their side links, the records' depths, and the two
 * indexes (by slot and by hash) that find a state's records. Each keeps its own invariant, given
 * above it. None is locked (they belong to the thread that runs the interpreter), and none reads
 * the layout of a stored record: the indexes keep record numbers and hash bits only.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "big_memory.h"
#include "prefetch_line.h"

namespace state_store_detail {

// Arrays of T handed out from chunks that grow from small to large; released all at once.
template <typename T>
class Arena {
public:
    static constexpr std::size_t kFirstChunk = std::size_t{1} << 10;
    static constexpr std::size_t kChunk = std::size_t{1} << 18;

    // Room for n elements at the returned place; Commit(k) keeps the first k of them. May throw
    // std::bad_alloc.
    T* Reserve(std::size_t n) {
        if (capacity_ - used_ < n) NewChunk(n);
        return chunk_ + used_;
    }
    void Commit(std::size_t n) { used_ += n; }
    void Release() {
        chunks_.clear();
        chunk_ = nullptr;
        used_ = capacity_ = 0;
        bytes_ = 0;
    }
    std::int64_t Bytes() const { return bytes_; }

private:
    void NewChunk(std::size_t n) {
        const std::size_t next = chunks_.empty() ? kFirstChunk : std::min(kChunk, 2 * capacity_);
        const std::size_t size = std::max(n, next);
        std::unique_ptr<T[]> chunk(new T[size]);
        chunks_.push_back(std::move(chunk));
        chunk_ = chunks_.back().get();
        used_ = 0;
        capacity_ = size;
        bytes_ += static_cast<std::int64_t>(size * sizeof(T));
    }
    std::vector<std::unique_ptr<T[]>> chunks_;
    T* chunk_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::int64_t bytes_ = 0;
};

// The records (and their side links): blocks that never move, the first of 256
// elements, each next one twice as large up to 2 MB (a huge page: big_memory), then 2 MB each. A
// block is raw memory: an element is made in it when it is stored (it needs no destruction). A
// block from 64 KB has its pages made at once, and one from 512 KB takes a whole huge page when
// first written (big_memory): the store soon fills it, and a fault a small page costs more.
template <typename T>
class Blocks {
public:
    // Element k lies k elements past its block's origin (k + 256 elements in a growing block):
    // a growing block holds the elements whose k + 256 has one top bit, a block of the last size
    // is found from k's distance past the growing ones; no offset into the block is worked out.
    __attribute__((always_inline)) T* At(std::int32_t k) const {
        const std::uintptr_t* origins = origins_.data();
        if (k < kGrowing) {
            const auto u = static_cast<std::uint32_t>(k) + (1u << kFirstShift);
            // u's top bit, 31 - clz(u), written as clz(u) ^ 31 (the same for u > 0), which the
            // compiler makes one bsr.
            const int top = __builtin_clz(u) ^ 31;
            return reinterpret_cast<T*>(origins[top - kFirstShift] + std::uintptr_t{u} * sizeof(T));
        }
        const auto b = kGrowingBlocks + static_cast<std::size_t>((k - kGrowing) >> kLastShift);
        return reinterpret_cast<T*>(origins[b] + static_cast<std::uintptr_t>(k) * sizeof(T));
    }
    // Room for element k, the one after the last; may throw std::bad_alloc.
    void Reserve(std::int32_t k) {
        if (k < capacity_) return;
        const std::size_t b = blocks_.size();
        const std::int32_t size = b < kGrowingBlocks ? (1 << (kFirstShift + static_cast<int>(b))) : (1 << kLastShift);
        blocks_.reserve(blocks_.size() + 1);
        origins_.reserve(origins_.size() + 1);
        blocks_.push_back(RawBlock{big_memory::Allocate(static_cast<std::size_t>(size) * sizeof(T)),
                                static_cast<std::size_t>(size) * sizeof(T)});
        // The block's first element is element capacity_ (u = capacity_ + 256 in a growing block).
        const std::size_t first = b < kGrowingBlocks ? static_cast<std::size_t>(capacity_) + (std::size_t{1} << kFirstShift)
                                                     : static_cast<std::size_t>(capacity_);
        origins_.push_back(reinterpret_cast<std::uintptr_t>(blocks_.back().Get()) - first * sizeof(T));
        capacity_ += size;
    }
    void Release() {
        blocks_.clear();
        origins_.clear();
        capacity_ = 0;
    }
    std::int64_t Bytes() const {
        return static_cast<std::int64_t>(capacity_) * static_cast<std::int64_t>(sizeof(T));
    }

private:
    static_assert((sizeof(T) & (sizeof(T) - 1)) == 0 && sizeof(T) <= 256);
    static constexpr int kFirstShift = 8;
    static constexpr int kLastShift = 21 - __builtin_ctz(sizeof(T));
    static constexpr std::size_t kGrowingBlocks = kLastShift - kFirstShift + 1;
    // The elements of the growing blocks: 256 * (2^(kLastShift - 7) - 1).
    static constexpr std::int32_t kGrowing = (1 << (kLastShift + 1)) - (1 << kFirstShift);
    static_assert(std::is_trivially_destructible_v<T>);
    // Raw memory of a block and its size in bytes, given back when the block goes.
    class RawBlock {
    public:
        RawBlock(void* memory, std::size_t bytes) : memory_(memory), bytes_(bytes) {}
        RawBlock(RawBlock&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)), bytes_(other.bytes_) {}
        RawBlock& operator=(RawBlock&&) = delete;
        ~RawBlock() { big_memory::Free(memory_, bytes_); }
        T* Get() const { return static_cast<T*>(memory_); }

    private:
        void* memory_;
        std::size_t bytes_;
    };
    std::vector<RawBlock> blocks_;
    // Per block: the address its element 0 would have (see At), as an integer (it lies outside the
    // block).
    std::vector<std::uintptr_t> origins_;
    std::int32_t capacity_ = 0;
};

// The records' depths, two bytes each: in chunks of 65536 records, each depth the chunk's base
// plus an offset. The base is set by the chunk's first depth (less 32768), and the records of a
// chunk mostly lie near one depth (a breadth-first search's within a level or two, a depth-first
// search's along one path); a chunk whose depths spread wider gets four bytes a depth.
class Depths {
public:
    std::int32_t At(std::int32_t k) const {
        const Chunk& c = chunks_[static_cast<std::size_t>(k >> kShift)];
        const auto i = static_cast<std::size_t>(k & kMask);
        return c.wide != nullptr ? c.wide[i] : c.base + c.narrow[i];
    }
    // Room for depth d of record k, the one after the last; may throw std::bad_alloc.
    void Reserve(std::int32_t k, std::int32_t d) {
        const auto n = static_cast<std::size_t>(k >> kShift);
        if (n < chunks_.size() && chunks_[n].narrow != nullptr && static_cast<std::uint64_t>(d - chunks_[n].base) <= 0xFFFF) {
            return;
        }
        Grow(k, d);
    }
    // Sets depth d of record k (after Reserve(k, d)).
    void Set(std::int32_t k, std::int32_t d) {
        Chunk& c = chunks_[static_cast<std::size_t>(k >> kShift)];
        const auto i = static_cast<std::size_t>(k & kMask);
        if (c.wide != nullptr) {
            c.wide[i] = d;
        } else {
            c.narrow[i] = static_cast<std::uint16_t>(d - c.base);
        }
    }
    void Release() { chunks_ = std::vector<Chunk>(); }
    std::int64_t Bytes() const {
        std::int64_t bytes = 0;
        for (const Chunk& c : chunks_) bytes += c.wide != nullptr ? kSize * 4 : kSize * 2;
        return bytes;
    }

private:
    static constexpr int kShift = 16;
    static constexpr std::int32_t kSize = std::int32_t{1} << kShift;
    static constexpr std::int32_t kMask = kSize - 1;
    static constexpr std::int64_t kHalf = 0x8000;
    // A new chunk for record k, or a wide one for depth d.
    [[gnu::noinline]] void Grow(std::int32_t k, std::int32_t d) {
        const auto n = static_cast<std::size_t>(k >> kShift);
        if (n == chunks_.size()) {
            chunks_.reserve(n + 1);
            chunks_.push_back(Chunk{std::int64_t{d} - kHalf, std::make_unique_for_overwrite<std::uint16_t[]>(kSize), nullptr});
        }
        Chunk& c = chunks_[n];
        if (c.wide != nullptr || (d - c.base >= 0 && d - c.base <= 0xFFFF)) return;
        auto wide = std::make_unique_for_overwrite<std::int32_t[]>(kSize);
        for (std::int32_t i = 0; i < (k & kMask); ++i) {
            wide[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(c.base + c.narrow[static_cast<std::size_t>(i)]);
        }
        c.wide = std::move(wide);
        c.narrow.reset();
    }
    struct Chunk {
        std::int64_t base;
        std::unique_ptr<std::uint16_t[]> narrow;
        std::unique_ptr<std::int32_t[]> wide;
    };
    std::vector<Chunk> chunks_;
};

// Slot -> record for the states numbered by their slot. While few slots are taken: open
// addressing with linear probing, doubled at 70 % load. An entry is placed by its slot's position
// in the table (the home of slot s lies at s * size / table size), so the entries of consecutive
// slots lie side by side and the duplicate check's walk along a run of taken slots stays in a few
// cache lines. Along a run the slots rise (an entry put takes the place of the first larger slot
// on its way, which moves on), so every place between a slot's home and its entry holds a smaller
// slot, and a look-up stops at the first slot that is not smaller (a free entry's -1 is the
// largest as unsigned). Once doubling would take as many bytes as a word per slot of the table,
// the index becomes that array (direct: slot s at s), made at once and never grown again. Each entry keeps
// the top bits of its state's hash beside the record number (slot-numbered records are fewer than
// 2^24), so the walk reads a record only when those bits match.
class SlotIndex {
public:
    static constexpr std::uint32_t kRecordBits = 24;
    static constexpr std::uint32_t kRecordMask = (std::uint32_t{1} << kRecordBits) - 1;
    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 56); }

    // The table the slots belong to; the index must be empty.
    void SetTableSize(std::int32_t tableSize) {
        tableSize_ = static_cast<std::uint64_t>(std::max(tableSize, 1));
        Scale();
    }
    // The record of slot s (0 <= s < the table size), or -1; tag receives the hash bits kept.
    std::int32_t Find(std::int32_t s, std::uint32_t& tag) const {
        if (!direct_.empty()) {
            const std::uint32_t v = direct_[static_cast<std::size_t>(s)];
            tag = v >> kRecordBits;
            return static_cast<std::int32_t>(v & kRecordMask) - 1;
        }
        if (entries_.empty()) return -1;
        std::size_t p = Home(s);
        while (static_cast<std::uint32_t>(entries_[p].slot) < static_cast<std::uint32_t>(s)) p = (p + 1) & mask_;
        const Entry& e = entries_[p];
        if (e.slot != s) return -1;
        tag = e.recordAndTag >> kRecordBits;
        return static_cast<std::int32_t>(e.recordAndTag & kRecordMask);
    }
    std::int32_t Find(std::int32_t s) const {
        std::uint32_t tag = 0;
        return Find(s, tag);
    }
    // Starts fetching the index entries of slot s into the cache.
    void Prefetch(std::int32_t s) const {
        if (!direct_.empty()) {
            prefetch_line(&direct_[static_cast<std::size_t>(s)]);
        } else if (!entries_.empty()) {
            prefetch_line(&entries_[Home(s)]);
        }
    }
    // Room for one more entry; may throw std::bad_alloc.
    void Reserve() {
        if (direct_.empty() && (count_ + 1) * 10 > entries_.size() * 7) Grow();
    }
    // Enters a slot that is not in the index yet (after Reserve), for a record below 2^24 - 1.
    void Put(std::int32_t s, std::int32_t record, std::uint32_t tag) {
        ++count_;
        if (!direct_.empty()) {
            direct_[static_cast<std::size_t>(s)] = (tag << kRecordBits) | static_cast<std::uint32_t>(record + 1);
            return;
        }
        Insert(Entry{s, (tag << kRecordBits) | static_cast<std::uint32_t>(record)});
    }
    void Release() {
        entries_ = std::vector<Entry, big_memory::Allocator<Entry>>();
        direct_ = std::vector<std::uint32_t, big_memory::Allocator<std::uint32_t>>();
        count_ = 0;
        mask_ = 0;
        scale_ = 0;
    }
    std::int64_t Bytes() const {
        return static_cast<std::int64_t>(entries_.size() * sizeof(Entry) + direct_.size() * sizeof(std::uint32_t));
    }

private:
    struct Entry {
        std::int32_t slot = -1;
        std::uint32_t recordAndTag = 0;
    };
    // s * size / table size in fixed point (32 fraction bits): never decreasing in s, below size.
    // The product stays below size * 2^32, and the open table is smaller than half the slot table
    // (below 2^30 entries), so 64 bits hold it.
    static std::size_t HomeIn(std::int32_t s, std::uint64_t scale) {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(s)) * scale) >> 32);
    }
    std::size_t Home(std::int32_t s) const { return HomeIn(s, scale_); }
    void Scale() { scale_ = (static_cast<std::uint64_t>(entries_.size()) << 32) / tableSize_; }
    // Enters e at the first free place from its home on, each larger slot met giving its place to
    // the smaller one in hand.
    void Insert(Entry e) {
        std::size_t p = Home(e.slot);
        while (entries_[p].slot >= 0) {
            if (entries_[p].slot > e.slot) std::swap(entries_[p], e);
            p = (p + 1) & mask_;
        }
        entries_[p] = e;
    }
    [[gnu::noinline]] void Grow() {
        const std::size_t size = entries_.empty() ? 1024 : 2 * entries_.size();
        if (size * sizeof(Entry) >= tableSize_ * sizeof(std::uint32_t)) {
            // The word per slot: every entry moves to its slot, and the open table goes.
            std::vector<std::uint32_t, big_memory::Allocator<std::uint32_t>> direct(tableSize_, 0u);
            for (const Entry& e : entries_) {
                if (e.slot < 0) continue;
                const std::uint32_t record = e.recordAndTag & kRecordMask;
                direct[static_cast<std::size_t>(e.slot)] = (e.recordAndTag & ~kRecordMask) | (record + 1);
            }
            direct_.swap(direct);
            entries_ = std::vector<Entry, big_memory::Allocator<Entry>>();
            mask_ = 0;
            scale_ = 0;
            return;
        }
        std::vector<Entry, big_memory::Allocator<Entry>> old(size);
        old.swap(entries_);
        const std::uint64_t oldScale = scale_;
        mask_ = size - 1;
        Scale();
        // The old entries at or past their homes come in rising slot order: each goes to its new
        // home or, when the entry before took that, just past it, with no probing. That place stays
        // inside the doubled table: a new home lies inside it, and the entry from old place p lands
        // at 2p + 2 at most (a new home is at most twice the old one plus two, an old home here is at
        // most p, and the entry before landed at 2p at most), so the place just past the entry
        // before is at most 2p + 1, below twice the old size. Those whose run went past the old
        // table's end (met at its start, below their homes) are entered one by one after.
        std::size_t next = 0;
        for (std::size_t p = 0; p < old.size(); ++p) {
            const Entry& e = old[p];
            if (e.slot < 0 || HomeIn(e.slot, oldScale) > p) continue;
            const std::size_t q = std::max(Home(e.slot), next);
            entries_[q] = e;
            next = q + 1;
        }
        for (std::size_t p = 0; p < old.size(); ++p) {
            const Entry& e = old[p];
            if (e.slot >= 0 && HomeIn(e.slot, oldScale) > p) Insert(e);
        }
    }
    std::vector<Entry, big_memory::Allocator<Entry>> entries_;
    std::vector<std::uint32_t, big_memory::Allocator<std::uint32_t>> direct_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    std::uint64_t tableSize_ = 1;
    std::uint64_t scale_ = 0;
};

// Full hash -> records, for the states numbered on from the table size and, once there are
// such, all the others too (those are found through their slots before): buckets of one cache
// line, each of ten entries (a record number and 16 bits of the hash) filled in order, with
// linear probing from bucket to bucket: a hash's home bucket comes from the hash, and a bucket
// that is full sends its further entries on to the next one. A probe past another hash reads no record unless its 16 bits match, and stops at the first
// bucket with room. Records of one hash lie along the probe run in the order stored (kept when the
// table doubles, at 90 % load). Ten entries a line at 45 to 90 % load: 7 to 14 bytes an entry.
class HashIndex {
public:
    HashIndex() = default;
    HashIndex(const HashIndex&) = delete;
    HashIndex& operator=(const HashIndex&) = delete;
    ~HashIndex() { Release(); }
    static std::uint16_t Tag(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }
    // The first record of the hash's tag, from the hash's home on, that accept takes, or -1.
    template <typename Accept>
    std::int32_t First(std::uint64_t hash, Accept&& accept) const {
        if (size_ == 0) return -1;
        const std::uint16_t tag = Tag(hash);
        for (std::size_t b = Home(hash);; b = (b + 1) & mask_) {
            const Bucket& bucket = buckets_[b];
            for (std::uint32_t k = 0; k < bucket.count; ++k) {
                if (bucket.tag[k] == tag && accept(static_cast<std::int32_t>(bucket.record[k]))) {
                    return static_cast<std::int32_t>(bucket.record[k]);
                }
            }
            if (bucket.count < kBucketEntries) return -1;
        }
    }
    // Starts fetching the home bucket of the hash into the cache.
    void Prefetch(std::uint64_t hash) const {
        if (size_ != 0) prefetch_line(&buckets_[Home(hash)]);
    }
    // Room for record end, the index holding records 0 .. end - 1 (it may be empty then): when
    // there is none, the index is made anew, twice as large or more, from those records, whose
    // hashes hashOf gives (in the order stored, so the records of one hash keep their order). May
    // throw std::bad_alloc (the index then stays as it was).
    template <typename HashOf>
    void Reserve(std::int32_t end, HashOf&& hashOf) {
        if (count_ == static_cast<std::size_t>(end) && (count_ + 1) * 10 <= size_ * kBucketEntries * 9) return;
        std::size_t size = size_ == 0 ? 128 : 2 * size_;
        while ((static_cast<std::size_t>(end) + 1) * 10 > size * kBucketEntries * 9) size *= 2;
        // The old buckets' pages are reused (cleared) for the new ones: the index is made from the
        // records, and old and new never take memory side by side.
        buckets_ = static_cast<Bucket*>(big_memory::Renew(buckets_, size_ * sizeof(Bucket), size * sizeof(Bucket)));
        size_ = size;
        mask_ = size - 1;
        shift_ = 64 - __builtin_ctzll(size);
        count_ = 0;
        // The buckets land all over the index: each record's home is fetched a few records ahead,
        // so that many misses are under way at once.
        constexpr std::int32_t kAhead = 64;
        for (std::int32_t k = 0; k < end; ++k) {
            if (k + kAhead < end) prefetch_line_for_write(&buckets_[Home(hashOf(k + kAhead))]);
            Put(hashOf(k), k);
        }
    }
    void Put(std::uint64_t hash, std::int32_t record) {
        std::size_t b = Home(hash);
        while (buckets_[b].count == kBucketEntries) b = (b + 1) & mask_;
        Bucket& bucket = buckets_[b];
        bucket.record[bucket.count] = static_cast<std::uint32_t>(record);
        bucket.tag[bucket.count] = Tag(hash);
        ++bucket.count;
        ++count_;
    }
    void Release() {
        big_memory::Free(buckets_, size_ * sizeof(Bucket));
        buckets_ = nullptr;
        size_ = 0;
        count_ = 0;
        mask_ = 0;
        shift_ = 64;
    }
    std::int64_t Bytes() const { return static_cast<std::int64_t>(size_ * sizeof(Bucket)); }

private:
    static constexpr std::uint32_t kBucketEntries = 10;
    struct Bucket {
        std::uint32_t record[kBucketEntries] = {};
        std::uint16_t tag[kBucketEntries] = {};
        std::uint16_t count = 0;
        std::uint16_t unused = 0;
    };
    static_assert(sizeof(Bucket) == 64);
    // The upper bits of the hash times a constant: the tag's 16 bits and the home differ.
    std::size_t Home(std::uint64_t hash) const {
        return static_cast<std::size_t>(((hash ^ (hash >> 29)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    // The buckets come zero from big_memory::Renew (all empty) and need no destruction.
    static_assert(std::is_trivially_destructible_v<Bucket>);
    Bucket* buckets_ = nullptr;
    std::size_t size_ = 0;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace state_store_detail
