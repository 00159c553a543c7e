/* The layout of values on the OOVM heap: header words, initial images and array descriptors.
 *
 * Every heap value at address p has a header word at p - 1 that holds the value's size in words
 * while it is live and 0 once it is freed. An object of a class type begins with its class words
 * (the type's initial image); an array of n elements of type t holds n * size(t) words, element i
 * at p + i * size(t), each element with t's image; a raw block is n words as the allocator left
 * them. The array descriptor map (OOVMInterpreter::arrayDescriptors) holds, per word, 0, the
 * element marker 1 or the number of a descriptor in OOVMSourceInfo::ArrayDescriptors: a count d
 * and d pairs (element type index, element count), outermost dimension first, the same numbering
 * and order as the descriptors of static arrays, so that one reader serves both.
 *
 * These functions write only inside the value they are given (the caller got it from the
 * allocator, so it lies inside the memory) and read the program's type tables only inside their
 * bounds. "announce" enters each memory word written into the change set (AddressMap); callers
 * pass the tracking switch that guards the words.
 */
#pragma once

#include <cstdint>

namespace heap_values {

// The initial image of type t (null when it has none or t is outside the type tables) and the
// number of its words that fit the type's size.
const std::int32_t* TypeImage(std::int32_t t, std::int32_t* words);

// Writes t's initial image at a; returns false (writing nothing) when t has none. Flags are not
// touched.
bool WriteImage(std::int32_t t, std::int32_t a, bool announce);

// A new object of type t at p: header = size of t, t's image when t is a class type that has
// one, and t's descriptor image into the descriptor map.
void BuildObject(std::int32_t t, std::int32_t p, bool announce);

// A new array of n elements of type t at p: header n * size(t), t's image in each element when t
// is a class type that has one. The descriptor is built by BuildArrayDescriptor.
void BuildArray(std::int32_t t, std::int32_t n, std::int32_t p, bool announce);

// The descriptor of a new array of n elements of type t at p, unless p already has one: the pair
// (t, n) first, then the pairs of the element's own descriptor when the element type begins with
// an array; the elements 1 .. n - 1 get the element's descriptor (or the marker 1) where their
// entry is 0.
void BuildArrayDescriptor(std::int32_t t, std::int32_t n, std::int32_t p);

}  // namespace heap_values
