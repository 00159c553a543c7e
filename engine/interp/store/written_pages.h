/* The parts of the machine's large arrays that may hold words other than zero.
 *
 * The machine's arrays (memory, flags, array descriptors and their backups: millions of words
 * each) come zeroed from the system, which gives a page real memory only when it is first
 * written; a run uses a small part of them. A page of private anonymous memory that is neither
 * resident nor swapped out has never been written (or was given back) and reads as zero, and
 * /proc/self/pagemap tells which pages those are. So a full reset zeroes, a starting-state copy
 * saves and restores, and the initial state's hash and page tree read only the words of the
 * other pages, and never touch (nor make the system provide) a page that nobody wrote.
 *
 * The answer is conservative: when the page map cannot be read, every word may be non-zero.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace written_pages {

// Element indices [begin, end) of an array.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Appends to spans (in ascending order) the element ranges of the n elements of elementSize bytes
// from base whose pages may hold non-zero bytes; every other element is zero.
void Find(const void* base, std::size_t n, std::size_t elementSize, std::vector<Span>& spans);

template <typename T>
std::vector<Span> Of(const T* base, std::size_t n) {
    std::vector<Span> spans;
    if (base != nullptr && n > 0) Find(base, n, sizeof(T), spans);
    return spans;
}

// Sets every element of the array to zero, writing only the pages that may hold non-zero ones.
template <typename T>
void Zero(T* base, std::size_t n) {
    for (const Span& s : Of(base, n)) {
        for (std::size_t k = s.begin; k < s.end; ++k) base[k] = T{};
    }
}

// The non-zero part of an array as a copy taken: spans that hold its non-zero elements, and
// their elements.
template <typename T>
struct Copy {
    bool taken = false;
    std::size_t size = 0;
    std::vector<Span> spans;
    std::vector<T> words;

    // Keeps the blocks of kBlock elements that hold a non-zero one, of the pages that may.
    static constexpr std::size_t kBlock = 512;
    void Take(const T* base, std::size_t n) {
        taken = base != nullptr;
        size = taken ? n : 0;
        spans.clear();
        words.clear();
        for (const Span& s : Of(base, size)) {
            for (std::size_t b = s.begin; b < s.end; b += kBlock) {
                const std::size_t e = b + kBlock < s.end ? b + kBlock : s.end;
                bool nonZero = false;
                for (std::size_t k = b; k < e; ++k) nonZero |= base[k] != T{};
                if (!nonZero) continue;
                if (!spans.empty() && spans.back().end == b) {
                    spans.back().end = e;
                } else {
                    spans.push_back(Span{b, e});
                }
                words.insert(words.end(), base + b, base + e);
            }
        }
    }
    // Makes the first min(n, size) elements of the array those taken (nothing when no copy was
    // taken): zeroes the pages that may hold non-zero elements, then writes the non-zero
    // elements taken.
    void Restore(T* base, std::size_t n) const {
        if (!taken || base == nullptr) return;
        const std::size_t limit = n < size ? n : size;
        Zero(base, limit);
        std::size_t at = 0;
        for (const Span& s : spans) {
            for (std::size_t k = s.begin; k < s.end; ++k, ++at) {
                if (k < limit && words[at] != T{}) base[k] = words[at];
            }
        }
    }
};

// Makes the n elements of target those of source, writing only the pages of target that may
// hold non-zero elements and those that receive one.
template <typename T>
void Mirror(T* target, const T* source, std::size_t n) {
    if (target == nullptr || source == nullptr) return;
    Zero(target, n);
    for (const Span& s : Of(source, n)) {
        for (std::size_t k = s.begin; k < s.end; ++k) {
            if (source[k] != T{}) target[k] = source[k];
        }
    }
}

}  // namespace written_pages
