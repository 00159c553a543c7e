// Interpreter containers and hashes.
#include "interp_containers.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <utility>

/* ---- IntHashSet ---- */

IntHashSet::IntHashSet(std::int32_t capacity) { Rebuild(capacity < 4 ? 4 : capacity); }

std::int32_t IntHashSet::SlotOf(Value v) const {
    std::int32_t s = HomeSlot(v);
    for (std::int32_t probes = 0; probes < capacity_; ++probes) {
        const Value held = slots_[s];
        if (held == v) return s;
        if (held == 0) return -1;
        if (++s == capacity_) s = 0;
    }
    return -1;
}

bool IntHashSet::Contains(Value v) const { return v != 0 && v != kTombstone && SlotOf(v) >= 0; }

bool IntHashSet::InsertProbing(Value v) {
    if (v == 0 || v == kTombstone) std::abort();  // values the set cannot hold: a caller's fault
    std::int32_t s = HomeSlot(v);
    std::int32_t free_slot = -1;  // first tombstone of the probe path, else the empty slot
    for (std::int32_t probes = 0; probes < capacity_; ++probes) {
        const Value held = slots_[s];
        if (held == v) return false;
        if (held == 0) {
            if (free_slot < 0) free_slot = s;
            break;
        }
        if (held == kTombstone && free_slot < 0) free_slot = s;
        if (++s == capacity_) s = 0;
    }
    // Keep live members plus tombstones at three quarters of the slots at most, so that probes
    // stay short and always meet an empty slot.
    const bool reuses_tombstone = free_slot >= 0 && slots_[free_slot] == kTombstone;
    if (!reuses_tombstone && 4 * (static_cast<std::int64_t>(count_) + tombstones_ + 1) > 3 * std::int64_t{capacity_}) {
        const bool crowded = 8 * (static_cast<std::int64_t>(count_) + 1) > 3 * std::int64_t{capacity_};
        Rebuild(crowded ? capacity_ * 2 : capacity_);
        return Insert(v);
    }
    if (reuses_tombstone) --tombstones_;
    slots_[free_slot] = v;
    members_[count_++] = free_slot;
    ++changes_;
    return true;
}

bool IntHashSet::Remove(Value v) {
    if (v == 0 || v == kTombstone) return false;
    const std::int32_t s = SlotOf(v);
    if (s < 0) return false;
    slots_[s] = kTombstone;
    ++tombstones_;
    if (graveCount_ < capacity_) {
        graves_[graveCount_++] = s;
    }
    for (std::int32_t i = count_ - 1; i >= 0; --i) {
        if (members_[i] == s) {
            std::memmove(&members_[i], &members_[i + 1], sizeof(std::int32_t) * static_cast<std::size_t>(count_ - 1 - i));
            break;
        }
    }
    --count_;
    ++changes_;
    // A grave list that filled up no longer names every tombstone: drop them all now.
    if (graveCount_ == capacity_) Rebuild(capacity_);
    return true;
}

void IntHashSet::ClearSlots() {
    for (std::int32_t i = 0; i < count_; ++i) slots_[members_[i]] = 0;
    for (std::int32_t i = 0; i < graveCount_; ++i) slots_[graves_[i]] = 0;
    count_ = 0;
    tombstones_ = 0;
    graveCount_ = 0;
    ++changes_;
}

// Re-enters the members, in member-list order, into fresh slots of the given capacity; drops
// every tombstone.
void IntHashSet::Rebuild(std::int32_t capacity) {
    std::unique_ptr<Value[]> old_slots = std::move(slots_);
    std::unique_ptr<std::int32_t[]> old_members = std::move(members_);
    const std::int32_t old_count = count_;
    capacity_ = capacity;
    slots_ = std::make_unique<Value[]>(static_cast<std::size_t>(capacity));
    members_ = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(capacity));
    graves_ = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(capacity));
    count_ = 0;
    tombstones_ = 0;
    graveCount_ = 0;
    for (std::int32_t i = 0; i < old_count; ++i) {
        const Value v = old_slots[old_members[i]];
        std::int32_t s = HomeSlot(v);
        while (slots_[s] != 0) {
            if (++s == capacity_) s = 0;
        }
        slots_[s] = v;
        members_[count_++] = s;
    }
}

/* ---- AddressMap ---- */

void AddressMap::InsertShared(Bucket& bucket, std::int32_t a) {
    const std::int32_t n = bucket.count;
    const std::int32_t inlined = n < kAddressMapInlineEntries ? n : kAddressMapInlineEntries;
    for (std::int32_t i = 0; i < inlined; ++i) {
        if (bucket.entries[i] == a) return;
    }
    std::int32_t last = 0;
    if (n >= kAddressMapInlineEntries) {
        if (!InsertOverflow(bucket, a, last)) return;
    } else {
        last = bucket.entries[n - 1];
        bucket.entries[n] = a;
        bucket.count = n + 1;
    }
    ListLater(last, a);
}

bool AddressMap::InsertOverflow(Bucket& bucket, std::int32_t a, std::int32_t& last) {
    const std::int32_t n = bucket.count;
    std::vector<std::int32_t>& more = overflow_[&bucket - state_.buckets];
    const std::size_t extra = static_cast<std::size_t>(n - kAddressMapInlineEntries);
    for (std::size_t i = 0; i < extra; ++i) {
        if (more[i] == a) return false;
    }
    last = extra == 0 ? bucket.entries[kAddressMapInlineEntries - 1] : more[extra - 1];
    // The list keeps its storage across clears: only a bucket larger than ever before allocates.
    if (more.size() > extra) {
        more[extra] = a;
    } else {
        more.push_back(a);
    }
    ++bucket.count;
    return true;
}

void AddressMap::ListLater(std::int32_t last, std::int32_t a) {
    State& s = state_;
    // While the list is the whole order, the bucket's addresses lie together in it, its last
    // address at their end: a goes in right behind it, the list's later entries one place on.
    // Only a list of fewer than kPlacedMost addresses takes one, so that the list never holds
    // more later addresses than its room beyond one entry per bucket.
    const std::int32_t end = s.listCount;
    if (!s.unlisted && end < kPlacedMost) {
        const std::int32_t stop = end > kPlaceReach ? end - kPlaceReach : 0;
        for (std::int32_t k = end - 1; k >= stop; --k) {
            if (s.addresses[k] != last) continue;
            // Carried along rather than moved: the few entries behind it need no call of memmove.
            std::int32_t carried = a;
            for (std::int32_t j = k + 1; j <= end; ++j) std::swap(carried, s.addresses[j]);
            s.listCount = end + 1;
            return;
        }
    }
    s.unlisted = true;
    orderedRound_ = 0;
    if (unlistedRound_ != round_) {
        unlistedRound_ = round_;
        unlistedCount_ = 0;
    }
    ++unlistedCount_;
}

// A new round (Clear) empties every bucket. Once in 2^32 clears the round numbers run out: the
// rounds of the buckets start again from 0 (no bucket in use), the map's from 1.
void AddressMap::RestartRounds() {
    for (Bucket& bucket : state_.buckets) bucket.round = 0;
    round_ = 1;
    orderedRound_ = 0;
    unlistedRound_ = 0;
}

const std::int32_t* AddressMap::Ordered(std::int32_t& n) {
    if (orderedRound_ != round_ || orderedListCount_ != state_.listCount) BuildOrder();
    n = orderedCount_;
    return ordered_.data();
}

void AddressMap::BuildOrder() {
    const State& s = state_;
    const std::int32_t listed = s.listCount;
    // Room for every address, and for the whole place part of the last bucket (copied whole,
    // whatever its count). The order keeps its storage across clears: only a map larger than
    // ever before allocates.
    const std::size_t total = static_cast<std::size_t>(Size());
    if (total + kAddressMapInlineEntries > ordered_.size()) {
        ordered_.resize(std::max(2 * ordered_.size(), total + kAddressMapInlineEntries));
    }
    std::int32_t* const out = ordered_.data();
    std::size_t size = 0;
    for (std::int32_t k = 0; k < listed; ++k) {
        // Each bucket at its first address, whole; a later address placed in the list comes
        // with it.
        const std::int32_t first = s.addresses[k];
        const std::int32_t b = BucketOf(first);
        const Bucket& bucket = s.buckets[b];
        if (bucket.entries[0] != first) continue;
        const auto count = static_cast<std::size_t>(bucket.count);
        std::memcpy(out + size, bucket.entries, sizeof bucket.entries);
        if (count > kAddressMapInlineEntries) {
            std::memcpy(out + size + kAddressMapInlineEntries, overflow_[b].data(),
                        (count - kAddressMapInlineEntries) * sizeof(std::int32_t));
        }
        size += count;
    }
    orderedRound_ = round_;
    orderedListCount_ = listed;
    orderedCount_ = static_cast<std::int32_t>(size);
}

std::int32_t AddressMap::Size() {
    return state_.listCount + (state_.unlisted && unlistedRound_ == round_ ? unlistedCount_ : 0);
}

/* ---- StringHashTable ---- */

StringHashTable::StringHashTable(std::int32_t capacity, WhenFull policy)
    : capacity_(capacity < 4 ? 4 : capacity),
      policy_(policy),
      slots_(std::make_unique<Slot[]>(static_cast<std::size_t>(capacity_))) {}

StringHashTable::~StringHashTable() { Clear(); }

std::int32_t StringHashTable::HomeSlot(std::uint32_t hash) const {
    // The remainder of a signed division, made non-negative.
    const std::int32_t r = static_cast<std::int32_t>(hash) % capacity_;
    return r < 0 ? -r : r;
}

std::int32_t StringHashTable::Probe(std::string_view key, std::uint32_t hash, bool* found) const {
    std::int32_t s = HomeSlot(hash);
    for (std::int32_t probes = 0; probes < capacity_; ++probes) {
        const Slot& slot = slots_[s];
        if (slot.key == nullptr) {
            *found = false;
            return s;
        }
        if (slot.hash == hash && slot.length == key.size() && std::memcmp(slot.key, key.data(), key.size()) == 0) {
            *found = true;
            return s;
        }
        if (++s == capacity_) s = 0;
    }
    *found = false;
    return -1;
}

bool StringHashTable::MakeRoom() {
    if (4 * (static_cast<std::int64_t>(stored_) + 1) <= 3 * std::int64_t{capacity_}) return true;
    if (policy_ == WhenFull::Refuse) return false;
    const std::int32_t old_capacity = capacity_;
    std::unique_ptr<Slot[]> old = std::move(slots_);
    capacity_ = old_capacity * 2;
    slots_ = std::make_unique<Slot[]>(static_cast<std::size_t>(capacity_));
    for (std::int32_t s = 0; s < old_capacity; ++s) {
        if (old[s].key == nullptr) continue;
        std::int32_t t = HomeSlot(old[s].hash);
        while (slots_[t].key != nullptr) {
            if (++t == capacity_) t = 0;
        }
        slots_[t] = old[s];
    }
    return true;
}

void StringHashTable::Store(std::int32_t slot, std::string_view key, std::uint32_t hash, std::intptr_t value) {
    char* copy = new char[key.size() + 1];
    std::memcpy(copy, key.data(), key.size());
    copy[key.size()] = '\0';
    slots_[slot] = Slot{copy, static_cast<std::uint32_t>(key.size()), hash, value};
    ++stored_;
}

std::intptr_t StringHashTable::InsertText(std::string_view key, std::intptr_t value) {
    const std::uint32_t hash = lookup2_bytes(key.data(), key.size(), 0);
    bool found = false;
    std::int32_t s = Probe(key, hash, &found);
    if (found) {
        ++hits_;
        return slots_[s].value;
    }
    ++misses_;
    const std::int32_t before = capacity_;
    if (!MakeRoom()) return 0;
    if (capacity_ != before || s < 0) s = Probe(key, hash, &found);
    Store(s, key, hash, value);
    return 0;
}

std::intptr_t StringHashTable::LookupText(std::string_view key) {
    bool found = false;
    const std::int32_t s = Probe(key, lookup2_bytes(key.data(), key.size(), 0), &found);
    if (found) {
        ++hits_;
        return slots_[s].value;
    }
    ++misses_;
    return -1;
}

void StringHashTable::PutText(std::string_view key, std::intptr_t value) {
    if (!MakeRoom()) return;
    const std::uint32_t hash = lookup2_bytes(key.data(), key.size(), 0);
    std::int32_t s = HomeSlot(hash);
    while (slots_[s].key != nullptr) {
        if (++s == capacity_) s = 0;
    }
    Store(s, key, hash, value);
    ++entries_;
}

namespace {

// The printed text of an expression, freed on scope exit.
struct ExprText {
    explicit ExprText(const SmiExpr* e) : text(smi_expr_to_string(e)) {}
    ~ExprText() { std::free(text); }
    std::string_view view() const { return text != nullptr ? std::string_view(text) : std::string_view(); }
    char* text;
};

}  // namespace

std::intptr_t StringHashTable::Insert(const SmiExpr* e, std::intptr_t value) {
    return InsertText(ExprText(e).view(), value);
}

std::intptr_t StringHashTable::Lookup(const SmiExpr* e) { return LookupText(ExprText(e).view()); }

void StringHashTable::Put(const SmiExpr* e, std::intptr_t value) { PutText(ExprText(e).view(), value); }

void StringHashTable::Clear() {
    for (std::int32_t s = 0; s < capacity_; ++s) {
        delete[] slots_[s].key;
        slots_[s] = Slot{};
    }
    entries_ = 0;
    stored_ = 0;
    hits_ = 0;
    misses_ = 0;
}

/* ---- BitSet and BitMatrix ---- */

void BitSet::Init(std::int32_t n) {
    size_ = n < 0 ? 0 : n;
    words_.assign(static_cast<std::size_t>(size_) / 32 + 1, 0);
}

void BitSet::Free() {
    size_ = 0;
    words_.clear();
    words_.shrink_to_fit();
}

void BitMatrix::Init(std::int32_t rows, std::int32_t columns) {
    rows_ = rows < 0 ? 0 : rows;
    columns_ = columns < 0 ? 0 : columns;
    bits_.Init(rows_ * columns_);
}

/* ---- Hashes ---- */

std::uint32_t oneatatime_words(std::uint32_t seed, const std::uint32_t* k, std::size_t n) {
    std::uint32_t h = seed;
    for (std::size_t i = 0; i < n; ++i) {
        h += k[i];
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}
