#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/kinetic_type.h"

namespace plexa {

// All kinetic types of a run, keyed by exact (case-sensitive) name. It owns
// its records; steps refer to them, so a record stays in place from its
// insertion until Clear.
class KineticTypeDatabase {
 public:
  // Stores the 37 built-in types in their fixed order.
  void FillBuiltIn();

  // The record stored under name, or nullptr.
  KineticType* Lookup(std::string_view name) const;

  // Stores the record under its name and returns it. A name already taken
  // keeps its record: callers decide beforehand what a clash means.
  KineticType* Insert(std::unique_ptr<KineticType> record);

  // Destroys every record (with the formulas of user-defined types).
  void Clear();

  // The names stored, in name order: what a read that fails goes back to.
  std::vector<std::string> Names() const;
  // Destroys every record whose name is not among names (in name order). No
  // step may refer to such a record any more.
  void KeepOnly(const std::vector<std::string>& names);

  std::size_t Size() const { return types_.size(); }

  // Entries in name order.
  auto begin() const { return types_.begin(); }
  auto end() const { return types_.end(); }

 private:
  std::map<std::string, std::unique_ptr<KineticType>, std::less<>> types_;
};

}  // namespace plexa
