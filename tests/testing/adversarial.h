// An order of records that drives the middle-pivot quicksort into a deep
// chain of left parts: ascending records whose first block holds, instead,
// the arrangement in which every partition of that block takes the block's
// largest record as pivot and splits off one record. The balanced levels
// above leave the block untouched until the chain reaches it, so the depth
// equals the block's length while the work stays near n log n + block^2 / 2.
#pragma once

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace kelimora::fixture {

// Values 0..n-1 in adversarial order; the deep chain has `depth` levels
// (the block is the first left part of the ascending list at most that
// long).
inline std::vector<int32_t> AdversarialOrder(int32_t n, int32_t depth) {
  std::vector<int32_t> value(size_t(n) + 1);  // slots 1..n
  std::iota(value.begin(), value.end(), -1);   // ascending: slot i holds i-1
  int32_t r = n;
  while (r > depth) r = (1 + r) / 2 - 1;  // the left chain of a sorted list
  // Within slots 1..r: at each step the middle slot gets the largest value
  // left, and moves to the end of the range as the partition exchanges it.
  std::vector<int32_t> at(size_t(r) + 1);  // at[p]: the slot now at position p
  std::iota(at.begin(), at.end(), 0);
  for (int32_t R = r; R >= 1; --R) {
    int32_t mid = (1 + R) / 2;
    value[size_t(at[size_t(mid)])] = R - 1;
    std::swap(at[size_t(mid)], at[size_t(R)]);
  }
  return {value.begin() + 1, value.end()};
}

// A record that sorts by number: zero-padded decimal.
inline std::string NumberRecord(int32_t v) {
  std::string s = std::to_string(v);
  return std::string(8 - s.size(), '0') + s;
}

}  // namespace kelimora::fixture
