#include <gtest/gtest.h>

#include <string>

#include "model/output_item.h"
#include "model/user_formula.h"
#include "model/user_function.h"
#include "modelfile/model_records.h"
#include "modelfile/line_reader.h"
#include "modelfile/output_buffer.h"
#include "support/formula_tokens.h"
#include "support/test_model_context.h"

namespace plexa {
namespace {

using testing::Tokens;

// Reads a record from text that starts at line 1 and is followed by one
// marker line, so a test sees where the cursor ends up.
template <typename Record>
ReadResult ReadFrom(Record& record, const std::string& text, ReadCursor& cursor, std::string& buffer) {
  // The caller owns the buffer because cursor.text still points into it after the return, when the
  // tests look for the marker line.
  buffer = MakeTextBuffer(text + "After=1");
  cursor = {buffer.c_str(), 1, cursor.context};
  return ReadRecord(cursor, record);
}

// Types 7 and 11 store both names, 5 and 13 just the first, 0 and 14 neither.
TEST(OutputItemRecordTest, ReferenceLinesDependOnTheType) {
  struct Case {
    int type;
    const char* text;
  };
  const Case cases[] = {
      {7, "Title=t\nType=7\nI=a\nJ=b\n"},
      {11, "Title=t\nType=11\nI=a\nJ=b\n"},
      {5, "Title=t\nType=5\nI=a\n"},
      {13, "Title=t\nType=13\nI=a\n"},
      {0, "Title=t\nType=0\n"},
      {14, "Title=t\nType=14\n"},
  };
  for (const Case& c : cases) {
    // A name the type does not store has to be empty here: its line is not written, so the item
    // read back could not equal this one.
    const OutputItem item{"t", c.type, OutputItem::HasIName(c.type) ? "a" : "",
                          OutputItem::HasJName(c.type) ? "b" : ""};
    OutputBuffer out;
    WriteRecord(out, item);
    EXPECT_EQ(out.Contents(), c.text);

    OutputItem read;
    testing::TestModelContext test;
    ReadCursor cursor{nullptr, 1, &test.context};
    std::string buffer;
    EXPECT_EQ(ReadFrom(read, c.text, cursor, buffer), 0) << c.text;
    EXPECT_EQ(read, item);
    EXPECT_EQ(LineView(cursor.text), "After=1");
  }
}

TEST(FormulaRecordTest, WritesEachKindWithItsLinesAndReadsItBack) {
  UserFormula formula;
  formula.name = "Mine";
  formula.description = "S*2.5";
  formula.nodes = Tokens<FormulaNode>("% s0 * 2.5");
  formula.nodes[1].name = "S";
  OutputBuffer out;
  WriteRecord(out, formula);
  const std::string text =
      "FunctionName=Mine\nDescription=S*2.5\nNodes=4\n"
      "Node=37,64\n"
      "Node=115,64\nIndex=0\nName=S\n"
      "Node=79,42\n"
      "Node=78,64\nValue=2.500000e+00\n";
  EXPECT_EQ(out.Contents(), text);

  UserFormula read;
  testing::TestModelContext test;
  ReadCursor cursor{nullptr, 1, &test.context};
  std::string buffer;
  ASSERT_EQ(ReadFrom(read, text, cursor, buffer), 0);
  // The record has ten lines: three of header, one for the root, three for S, one for the operator
  // and two for the number.
  EXPECT_EQ(cursor.line, 11);
  EXPECT_EQ(read.name, "Mine");
  EXPECT_EQ(read.description, "S*2.5");
  ASSERT_EQ(read.nodes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(read.nodes[i].kind, formula.nodes[i].kind);
    EXPECT_EQ(read.nodes[i].subtype, formula.nodes[i].subtype);
    EXPECT_EQ(read.nodes[i].value, formula.nodes[i].value);
    EXPECT_EQ(read.nodes[i].index, formula.nodes[i].index);
    EXPECT_EQ(read.nodes[i].name, formula.nodes[i].name);
  }
  // The file holds a flat list without links, so this shows that reading also built the tree: the
  // operator hangs to the left of the root token, with S and 2.5 below it.
  EXPECT_EQ(testing::Infix(read.nodes, read.nodes[0].left), "(S*2.5)");
}

TEST(FormulaRecordTest, CodesAbove127RoundTripAsNegativeNumbers) {
  UserFormula read;
  testing::TestModelContext test;
  ReadCursor cursor{nullptr, 1, &test.context};
  std::string buffer;
  ASSERT_EQ(ReadFrom(read, "FunctionName=f\nDescription=d\nNodes=2\nNode=37,-23\nNode=78,553\nValue=1\n", cursor,
                     buffer),
            0);
  // -23 and 233 are the same byte, since 256 - 23 = 233; the cast makes the check independent of
  // whether char is signed.
  EXPECT_EQ(static_cast<unsigned char>(read.nodes[0].subtype), 233);
  // 553 = 2 * 256 + 41, and 41 is the code of the closing parenthesis.
  EXPECT_EQ(read.nodes[1].subtype, ')');  // 553 keeps its low 8 bits
  OutputBuffer out;
  WriteRecord(out, read);
  EXPECT_NE(out.Contents().find("Node=37,-23\n"), std::string::npos);
}

// Failures of either list: where the read stops, whether the cursor moved
// past the record, and the message.
TEST(FormulaRecordTest, RefusedLists) {
  struct Case {
    const char* text;
    ReadResult result;
    bool cursorMoved;
    const char* message;
  };
  const Case cases[] = {
      // Well formed but without a root token.
      {"FunctionName=f\nDescription=d\nNodes=1\nNode=78,64\nValue=1\n", 6, true, ""},
      // Links with an error.
      {"FunctionName=f\nDescription=d\nNodes=3\nNode=37,64\nNode=78,64\nValue=1\nNode=79,43\n", 8, true, ""},
      {"FunctionName=f\nDescription=d\nNodes=0\n", 4, false,
       "Error: the file specifies an invalid number of nodes for f.\nLoad aborted."},
      {"FunctionName=f\nDescription=d\nNodes=-3\n", 4, false,
       "Error: the file specifies an invalid number of nodes for f.\nLoad aborted."},
      {"FunctionName=f\nDescription=d\nNodes=2\nNode=37\n", 4, false, "Failed to read one or more fields at line 4"},
      {"FunctionName f\n", 1, false, ""},
      // A count far beyond the text fails where the nodes end.
      {"FunctionName=f\nDescription=d\nNodes=2000000000\nNode=37,64\n", 5, false,
       "Failed to read one or more fields at line 5"},
  };
  for (const Case& c : cases) {
    testing::TestModelContext test;
    testing::RecordingMessageSink& sink = test.messages;
    UserFormula formula;
    ReadCursor cursor{nullptr, 1, &test.context};
    std::string buffer;
    EXPECT_EQ(ReadFrom(formula, c.text, cursor, buffer), c.result) << c.text;
    // The record starts where the buffer does, so an unchanged pointer means the cursor was left
    // in front of the refused record.
    EXPECT_EQ(cursor.text != buffer.c_str(), c.cursorMoved) << c.text;
    const std::string message = c.message;
    EXPECT_EQ(sink.Texts(), message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message})
        << c.text;
  }
}

TEST(FunctionRecordTest, IdentifiersOfOneSubtypeShareOneItem) {
  const std::string text =
      "Name=g\nDescription=x+x*y\nNodes=6\n"
      "Node=37,64\n"
      "Node=73,120\nTitle=X\nType=1\nI=A\n"
      "Node=79,43\n"
      "Node=73,120\nTitle=X again\nType=1\nI=A\n"
      "Node=79,42\n"
      "Node=73,121\nTitle=Y\nType=7\nI=B\nJ=C\n";
  UserFunction function;
  testing::TestModelContext test;
  ReadCursor cursor{nullptr, 1, &test.context};
  std::string buffer;
  ASSERT_EQ(ReadFrom(function, text, cursor, buffer), 0);
  ASSERT_EQ(function.nodes.size(), 6u);
  // Compares addresses: both x nodes point at one item, and the first definition wins over the
  // later title.
  EXPECT_EQ(function.nodes[1].item, function.nodes[3].item);
  EXPECT_EQ(function.nodes[1].item->title, "X");
  EXPECT_NE(function.nodes[5].item, function.nodes[1].item);
  EXPECT_EQ(function.nodes[5].item->jName, "C");
  EXPECT_EQ(testing::Infix(function.nodes, function.nodes[0].left), "(x+(x*y))");

  OutputBuffer out;
  // Writing is therefore not an exact copy of the input: the title "X again" comes out as X.
  WriteRecord(out, function);
  // The shared item is written with each identifier that uses it.
  EXPECT_EQ(out.Contents(),
            "Name=g\nDescription=x+x*y\nNodes=6\nNode=37,64\nNode=73,120\nTitle=X\nType=1\nI=A\nNode=79,43\n"
            "Node=73,120\nTitle=X\nType=1\nI=A\nNode=79,42\nNode=73,121\nTitle=Y\nType=7\nI=B\nJ=C\n");
}

// A list that starts with the root token 37 has to link into a tree. One that starts with a number
// or an identifier is accepted without linking, even the lone number that a formula refuses above,
// and one that starts with an operator is refused.
TEST(FunctionRecordTest, FirstTokenDecidesWhetherToLink) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"Name=g\nDescription=2\nNodes=1\nNode=78,64\nValue=2\n", true},
      {"Name=g\nDescription=x\nNodes=1\nNode=73,120\nTitle=X\nType=0\n", true},
      // A number first is taken as it is, whatever follows.
      {"Name=g\nDescription=2\nNodes=2\nNode=78,64\nValue=2\nNode=79,43\n", true},
      {"Name=g\nDescription=\nNodes=1\nNode=79,43\n", false},
      {"Name=g\nDescription=a+b(c)\nNodes=7\nNode=37,64\nNode=73,97\nTitle=\nType=0\nNode=79,43\n"
       "Node=73,98\nTitle=\nType=0\nNode=79,40\nNode=73,99\nTitle=\nType=0\nNode=79,41\n",
       false},
  };
  for (const Case& c : cases) {
    UserFunction function;
    testing::TestModelContext test;
    ReadCursor cursor{nullptr, 1, &test.context};
    std::string buffer;
    EXPECT_EQ(ReadFrom(function, c.text, cursor, buffer) == 0, c.accepted) << c.text;
    // Holds for the refused cases too: the refusal comes after the record was read to its end.
    EXPECT_EQ(LineView(cursor.text), "After=1") << c.text;
  }
}

}  // namespace
}  // namespace plexa
