#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace plexa {

// An immutable text kept once per process: every InternedString with the
// same text points at the same pool entry, so a copy is a pointer copy and
// a record holding one costs 8 bytes however long the text is. Made for
// texts that millions of records repeat, such as the kinetic type name of
// every step of an extended model. Pool entries live until the process
// ends; the pool is safe to use from several threads.
class InternedString {
 public:
  // The empty text; allocates nothing.
  InternedString();
  explicit InternedString(std::string_view text);

  InternedString& operator=(std::string_view text) { return *this = InternedString(text); }

  const std::string& str() const { return *text_; }
  operator const std::string&() const { return *text_; }
  operator std::string_view() const { return *text_; }
  const char* c_str() const { return text_->c_str(); }
  const char* data() const { return text_->data(); }
  std::size_t size() const { return text_->size(); }
  bool empty() const { return text_->empty(); }

  friend bool operator==(const InternedString& a, const InternedString& b) { return a.text_ == b.text_; }
  friend bool operator==(const InternedString& a, std::string_view b) { return *a.text_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const InternedString& text) { return out << *text.text_; }

 private:
  const std::string* text_;
};

}  // namespace plexa
