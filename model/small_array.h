#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace plexa {

// A vector of plain values that keeps up to InlineCapacity of them inside
// itself and moves to the heap only beyond that. An extended model holds
// tens of millions of steps whose index and parameter lists almost always
// have one or two entries, so a heap block per list would cost more than the
// values it holds. The inline slots share their bytes with the heap pointer
// and the counts are 32 bits, which keeps the array at
// max(8, InlineCapacity * sizeof(T)) + 8 bytes.
//
// Only trivially copyable values are allowed: they are copied and moved
// byte for byte. Shrinking keeps the current capacity, as std::vector does.
template <typename T, std::size_t InlineCapacity>
  requires std::is_trivially_copyable_v<T> && (InlineCapacity > 0)
class SmallArray {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  SmallArray() = default;
  explicit SmallArray(size_type n, const T& value = T{}) { assign(n, value); }
  SmallArray(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  SmallArray(const SmallArray& other) { assign(other.begin(), other.end()); }
  SmallArray(SmallArray&& other) noexcept { TakeOver(other); }
  ~SmallArray() { ReleaseHeap(); }

  SmallArray& operator=(const SmallArray& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SmallArray& operator=(SmallArray&& other) noexcept {
    if (this == &other) return *this;
    ReleaseHeap();
    TakeOver(other);
    return *this;
  }
  SmallArray& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  // Discards the contents for n copies of value.
  void assign(size_type n, const T& value) {
    const T copy = value;  // value may live in the storage that is replaced
    MakeRoomDiscarding(n);
    std::uninitialized_fill_n(data(), n, copy);
    size_ = static_cast<uint32_t>(n);
  }

  template <std::forward_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    const auto n = static_cast<size_type>(std::distance(first, last));
    if (n <= capacity_) {
      // The source may be this array itself; a copy within the current
      // storage is then a no-op.
      std::copy(first, last, data());
    } else {
      MakeRoomDiscarding(n);
      std::uninitialized_copy(first, last, data());
    }
    size_ = static_cast<uint32_t>(n);
  }

  void push_back(const T& value) {
    const T copy = value;
    if (size_ == capacity_) Grow(std::max<size_type>(size_type{2} * capacity_, size_ + size_type{1}));
    data()[size_++] = copy;
  }

  void clear() { size_ = 0; }

  size_type size() const { return size_; }
  size_type capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }

  T* data() { return OnHeap() ? storage_.heap : InlineValues(); }
  const T* data() const { return OnHeap() ? storage_.heap : InlineValues(); }
  T& operator[](size_type i) { return data()[i]; }
  const T& operator[](size_type i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  friend bool operator==(const SmallArray& a, const SmallArray& b) { return std::ranges::equal(a, b); }
  // Lets an array be compared with a std::vector or any other contiguous
  // sequence of the same values.
  friend bool operator==(const SmallArray& a, std::span<const T> b) { return std::ranges::equal(a, b); }

 private:
  bool OnHeap() const { return capacity_ > InlineCapacity; }

  T* InlineValues() { return std::launder(reinterpret_cast<T*>(storage_.inlineBytes)); }
  const T* InlineValues() const { return std::launder(reinterpret_cast<const T*>(storage_.inlineBytes)); }

  static void CheckSize(size_type n) {
    if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("SmallArray longer than 2^32-1 values");
  }

  // Storage for at least n values; the old contents are not kept.
  void MakeRoomDiscarding(size_type n) {
    if (n <= capacity_) return;
    CheckSize(n);
    T* fresh = std::allocator<T>().allocate(n);
    ReleaseHeap();
    storage_.heap = fresh;
    capacity_ = static_cast<uint32_t>(n);
  }

  // Storage for n values (n > capacity) that keeps the contents.
  void Grow(size_type n) {
    CheckSize(n);
    T* fresh = std::allocator<T>().allocate(n);
    std::uninitialized_copy(begin(), end(), fresh);
    ReleaseHeap();
    storage_.heap = fresh;
    capacity_ = static_cast<uint32_t>(n);
  }

  void ReleaseHeap() {
    if (!OnHeap()) return;
    std::allocator<T>().deallocate(storage_.heap, capacity_);
    capacity_ = InlineCapacity;
  }

  // Leaves other empty with its inline storage.
  void TakeOver(SmallArray& other) {
    if (other.OnHeap()) {
      storage_.heap = other.storage_.heap;
    } else {
      std::memcpy(storage_.inlineBytes, other.storage_.inlineBytes, sizeof storage_.inlineBytes);
    }
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = InlineCapacity;
  }

  union Storage {
    T* heap;
    alignas(T) std::byte inlineBytes[InlineCapacity * sizeof(T)];
  } storage_{};
  uint32_t size_ = 0;
  uint32_t capacity_ = InlineCapacity;
};

}  // namespace plexa
