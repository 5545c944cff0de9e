#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace plexa {

// A text of up to 23 characters kept inside the object, which is 24 bytes;
// a longer text goes to one heap block of exactly its length plus a NUL. A
// std::string spends 32 bytes and moves to the heap beyond 15 characters,
// yet the millions of step names of an extended grid ("1024,1023<->1024,1024
// A") are 16 to 23 characters long: each would cost a 32-byte heap block on
// top of the record.
//
// The last byte tells the two forms apart: inline it holds 23 - length,
// which is 0 (the terminating NUL) for a full inline text, and kHeapTag on
// the heap, where the first 16 bytes hold the block pointer and the length.
class InlineString {
 public:
  static constexpr std::size_t kInlineCapacity = 23;

  InlineString() { SetInlineLength(0); }
  InlineString(const char* text) : InlineString(std::string_view(text)) {}
  InlineString(const std::string& text) : InlineString(std::string_view(text)) {}
  explicit InlineString(std::string_view text) { Adopt(text); }
  InlineString(const InlineString& other) : InlineString(other.view()) {}
  InlineString(InlineString&& other) noexcept { TakeOver(other); }
  ~InlineString() { Release(); }

  InlineString& operator=(const InlineString& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  InlineString& operator=(InlineString&& other) noexcept {
    if (this == &other) return *this;
    Release();
    TakeOver(other);
    return *this;
  }
  InlineString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  InlineString& operator=(const std::string& text) { return *this = std::string_view(text); }
  InlineString& operator=(const char* text) { return *this = std::string_view(text); }

  // The text may live in this string itself.
  void assign(std::string_view text) {
    InlineString replacement(text);
    *this = std::move(replacement);
  }
  // first followed by second, without a temporary of the whole text.
  void AssignConcatenation(std::string_view first, std::string_view second) {
    InlineString replacement;
    char* room = replacement.MakeRoom(first.size() + second.size());
    second.copy(room + first.copy(room, first.size()), second.size());
    *this = std::move(replacement);
  }
  void clear() {
    Release();
    SetInlineLength(0);
  }

  std::size_t size() const { return OnHeap() ? HeapLength() : kInlineCapacity - Tag(); }
  bool empty() const { return size() == 0; }
  const char* data() const { return OnHeap() ? HeapPointer() : bytes_; }
  const char* c_str() const { return data(); }
  std::string_view view() const { return {data(), size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }

  friend bool operator==(const InlineString& a, const InlineString& b) { return a.view() == b.view(); }
  friend bool operator==(const InlineString& a, std::string_view b) { return a.view() == b; }
  // Exact matches for the usual operands, which would otherwise convert to
  // both an InlineString and a std::string_view.
  friend bool operator==(const InlineString& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const InlineString& a, const char* b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const InlineString& a, const InlineString& b) {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const InlineString& a, std::string_view b) { return a.view() <=> b; }
  friend std::string operator+(const InlineString& a, std::string_view b) { return std::string(a.view()).append(b); }
  friend std::string operator+(std::string_view a, const InlineString& b) { return std::string(a).append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const InlineString& text) { return out << text.view(); }

 private:
  static constexpr unsigned char kHeapTag = 0xFF;

  unsigned char Tag() const { return static_cast<unsigned char>(bytes_[kInlineCapacity]); }
  bool OnHeap() const { return Tag() == kHeapTag; }
  char* HeapPointer() const {
    char* pointer;
    std::memcpy(&pointer, bytes_, sizeof pointer);
    return pointer;
  }
  std::size_t HeapLength() const {
    std::size_t length;
    std::memcpy(&length, bytes_ + sizeof(char*), sizeof length);
    return length;
  }
  void SetInlineLength(std::size_t length) {
    bytes_[length] = '\0';
    bytes_[kInlineCapacity] = static_cast<char>(kInlineCapacity - length);
  }
  // For an object that holds nothing yet: room for length characters,
  // inline or in a fresh block, already terminated.
  char* MakeRoom(std::size_t length) {
    if (length <= kInlineCapacity) {
      SetInlineLength(length);
      return bytes_;
    }
    char* block = new char[length + 1];
    block[length] = '\0';
    std::memcpy(bytes_, &block, sizeof block);
    std::memcpy(bytes_ + sizeof block, &length, sizeof length);
    bytes_[kInlineCapacity] = static_cast<char>(kHeapTag);
    return block;
  }
  void Adopt(std::string_view text) { text.copy(MakeRoom(text.size()), text.size()); }
  void Release() {
    if (OnHeap()) delete[] HeapPointer();
  }
  // Leaves other empty.
  void TakeOver(InlineString& other) {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.SetInlineLength(0);
  }

  alignas(char*) char bytes_[kInlineCapacity + 1]{};
};

// The point of the class: a name of a grid step fits in three words.
static_assert(sizeof(InlineString) == 24);

}  // namespace plexa

template <>
struct fmt::formatter<plexa::InlineString> : fmt::formatter<std::string_view> {
  auto format(const plexa::InlineString& text, format_context& context) const {
    return fmt::formatter<std::string_view>::format(text.view(), context);
  }
};
