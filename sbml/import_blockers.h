#pragma once

#include <string>
#include <utility>
#include <vector>

namespace plexa::sbml {

// What stops an SBML model from becoming a model file, gathered over the
// whole document so that one refusal names everything the user must change.
// Entries of one kind (an element kind and why it is refused) are grouped:
// "event E1, E2; fast reaction R3; reaction R1 whose kinetic law uses time".
class ImportBlockers {
 public:
  // kind: "event", "fast reaction", "reaction"; why: "" or what about the
  // element stops it ("whose kinetic law uses time").
  void Add(const std::string& kind, const std::string& id, const std::string& why = {});

  bool Empty() const { return groups_.empty(); }
  std::string Text() const;

 private:
  struct Group {
    std::string kind;
    std::string why;
    std::vector<std::string> ids;
  };
  std::vector<Group> groups_;
};

}  // namespace plexa::sbml
