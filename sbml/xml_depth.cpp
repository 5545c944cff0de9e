/*
 * Finds how deep the elements of an XML text nest by hopping from one '<' to the next, without
 * building a tree or checking that start and end tags match.
 */
#include "sbml/xml_depth.h"

namespace plexa::sbml {
namespace {

// The position just past the first terminator from at, or the end.
std::size_t Past(std::string_view text, std::size_t at, std::string_view terminator) {
  const std::size_t found = text.find(terminator, at);
  return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// From just after "<name", the position past the tag's ">", and whether the
// tag closes itself ("/>").
std::size_t TagEnd(std::string_view text, std::size_t at, bool& selfClosing) {
  char previous = 0;
  while (at < text.size()) {
    const char c = text[at++];
    if (c == '"' || c == '\'') {
      at = Past(text, at, std::string_view(&c, 1));
      // Forgets what came before the quoted value, which may itself hold '/' or '>': only a '/'
      // right before the closing '>' makes the tag self-closing.
      previous = 0;
    } else if (c == '>') {
      selfClosing = previous == '/';
      return at;
    } else {
      previous = c;
    }
  }
  selfClosing = false;
  return at;
}

}  // namespace

std::size_t XmlDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
    const std::string_view rest = text.substr(at + 1);
    if (rest.starts_with("!--")) {
      at = Past(text, at, "-->");
    } else if (rest.starts_with("![CDATA[")) {
      at = Past(text, at, "]]>");
    } else if (rest.starts_with("?")) {
      at = Past(text, at, "?>");
    } else if (rest.starts_with("!") || rest.starts_with("/")) {
      // A stray end tag leaves the depth at 0; the unsigned count would otherwise wrap round.
      if (rest.starts_with("/") && depth > 0) --depth;
      at = Past(text, at, ">");
    } else {
      bool selfClosing = false;
      at = TagEnd(text, at + 1, selfClosing);
      // Self-closing elements are not counted: <a><b/></a> has depth 1.
      if (selfClosing) continue;
      if (++depth > deepest) deepest = depth;
      // The depth grows by one at a time, so the result is then limit + 1.
      if (deepest > limit) break;
    }
  }
  return deepest;
}

}  // namespace plexa::sbml
