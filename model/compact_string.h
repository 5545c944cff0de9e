#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace plexa {

// A text held in one heap block of exactly its length plus the terminating
// NUL; the object itself is a single pointer, null for the empty text. A
// std::string spends 32 bytes on itself before its heap block, which adds
// up over the tens of millions of step equations of an extended model.
// Texts come from model file lines, so they never hold a NUL; the length is
// found by scanning, which only the writers and displays need.
class CompactString {
 public:
  CompactString() = default;
  explicit CompactString(std::string_view text) { Adopt(text); }
  CompactString(const CompactString& other) : CompactString(other.view()) {}
  CompactString(CompactString&& other) noexcept = default;

  CompactString& operator=(const CompactString& other) {
    if (this != &other) *this = other.view();
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept = default;
  CompactString& operator=(std::string_view text) {
    CompactString replacement(text);
    return *this = std::move(replacement);
  }

  // Empty text points at a literal, never at null: copying routines may not
  // take a null pointer even for zero bytes.
  std::string_view view() const { return text_ == nullptr ? std::string_view("", 0) : std::string_view(text_.get()); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }
  const char* c_str() const { return text_ == nullptr ? "" : text_.get(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return text_ == nullptr; }

  friend bool operator==(const CompactString& a, const CompactString& b) { return a.view() == b.view(); }
  friend bool operator==(const CompactString& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const CompactString& text) { return out << text.view(); }

 private:
  void Adopt(std::string_view text) {
    if (text.empty()) return;
    text_ = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    text.copy(text_.get(), text.size());
    text_[text.size()] = '\0';
  }

  std::unique_ptr<char[]> text_;
};

// The point of the class: one pointer per text.
static_assert(sizeof(CompactString) == sizeof(char*));

}  // namespace plexa
