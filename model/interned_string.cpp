#include "model/interned_string.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace plexa {
namespace {

// Finds entries by string_view without building a std::string first.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

class TextPool {
 public:
  // The set's nodes never move, so the pointer stays valid for good.
  const std::string* Intern(std::string_view text) {
    const std::lock_guard lock(mutex_);
    const auto found = texts_.find(text);
    if (found != texts_.end()) return &*found;
    return &*texts_.emplace(text).first;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> texts_;
};

TextPool& Pool() {
  // Never destroyed, so that records in other static objects may still read
  // their texts while the process exits.
  static TextPool* pool = new TextPool;
  return *pool;
}

const std::string& EmptyText() {
  static const std::string* empty = new std::string;
  return *empty;
}

}  // namespace

InternedString::InternedString() : text_(&EmptyText()) {}

InternedString::InternedString(std::string_view text)
    : text_(text.empty() ? &EmptyText() : Pool().Intern(text)) {}

}  // namespace plexa
