#include "sbml/xml_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace plexa {
namespace {

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// Only elements count: what merely looks like a tag inside comments,
// CDATA, declarations and quoted attribute values does not.
TEST(XmlDepth, CountsElementsOnly) {
  const struct {
    std::string text;
    std::size_t depth;
  } cases[] = {
      {"<?xml version=\"1.0\"?><!DOCTYPE x><a><b/><c></c></a>", 2},
      {"<a><!-- <b><b><b> --></a>", 1},
      {"<a><![CDATA[<b><b>]]></a>", 1},
      {"<a title=\"x > <b>\" other='<c>'><d/></a>", 1},
      {"<a><b></b><b><c/></b></a>", 2},
      {"<a><b>", 2},
      {Nested(999), 999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(sbml::XmlDepth(c.text), c.depth);
  }
  // Counting stops just past the limit, whatever the document's depth.
  EXPECT_EQ(sbml::XmlDepth(Nested(12000)), sbml::kMostXmlDepth + 1);
}

}  // namespace
}  // namespace plexa
