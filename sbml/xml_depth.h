#pragma once

#include <cstddef>
#include <string_view>

namespace plexa::sbml {

// libSBML's reader recurses once per element, so a document nested a few
// thousand deep exhausts the stack; real models nest well below a hundred.
inline constexpr std::size_t kMostXmlDepth = 1000;

// The deepest element nesting of the XML text, counted by tags (comments,
// processing instructions, declarations and CDATA skipped, quoted attribute
// values read past); stops counting once above limit.
std::size_t XmlDepth(std::string_view text, std::size_t limit = kMostXmlDepth);

}  // namespace plexa::sbml
