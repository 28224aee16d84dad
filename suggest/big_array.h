// A growing array of plain records for the marking assistant's tables of
// a long text (a record per word, per spelling, per form): once large,
// held in a region of the large kind, which the system backs with huge
// pages where it can, instead of the heap, which backs every 4 KiB with a
// fault of its own. On a text of millions of words those faults cost more
// than the work done in the memory they bring.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/large_memory.h"

namespace kelimora {

template <class T>
class BigArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  BigArray() = default;
  BigArray(const BigArray&) = delete;
  BigArray& operator=(const BigArray&) = delete;

  void reserve(size_t n) {
    if (n > room_) Regrow(n);
  }
  void push_back(const T& v) {
    if (size_ == room_) Regrow(Grown(size_ + 1));
    data_[size_++] = v;
  }
  void append(const T* p, size_t n) {
    if (size_ + n > room_) Regrow(Grown(size_ + n));
    std::memcpy(static_cast<void*>(data_ + size_), p, n * sizeof(T));
    size_ += n;
  }
  // Grows to n records, the new ones v.
  void resize(size_t n, const T& v = T{}) {
    if (n > room_) Regrow(Grown(n));
    for (size_t i = size_; i < n; ++i) data_[i] = v;
    size_ = n;
  }
  void assign(size_t n, const T& v) {
    size_ = 0;
    resize(n, v);
  }
  // Gives the memory back.
  void release() {
    memory_.reset();
    heap_.reset();
    data_ = nullptr;
    size_ = room_ = 0;
  }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  // At least this many records are made room for.
  static constexpr size_t kLeast = (size_t(1) << 16) / sizeof(T) + 1;
  // A small array (a short text's) is not worth a region of its own,
  // whose address space is a huge page more than asked for.
  static constexpr size_t kRegionBytes = size_t(4) << 20;

  // Room for n records at least, twice as much as before when that is
  // more: a record at a time costs no more than a copy now and then.
  size_t Grown(size_t n) const {
    if (n < kLeast) n = kLeast;
    return n < 2 * room_ ? 2 * room_ : n;
  }
  void Regrow(size_t n) {
    std::unique_ptr<LargeRegion> memory;
    std::unique_ptr<char[]> heap;
    char* bytes;
    if (n * sizeof(T) >= kRegionBytes) {
      memory = std::make_unique<LargeRegion>(n * sizeof(T));
      bytes = memory->data();
    } else {
      heap.reset(new char[n * sizeof(T)]);
      bytes = heap.get();
    }
    T* data = reinterpret_cast<T*>(bytes);
    if (size_ > 0) std::memcpy(static_cast<void*>(data), data_, size_ * sizeof(T));
    memory_ = std::move(memory);
    heap_ = std::move(heap);
    data_ = data;
    room_ = n;
  }

  std::unique_ptr<LargeRegion> memory_;
  std::unique_ptr<char[]> heap_;  // a small array's
  T* data_ = nullptr;
  size_t size_ = 0, room_ = 0;
};

}  // namespace kelimora
