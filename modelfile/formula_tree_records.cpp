/*
 * Writes and reads the token lists of user formulas and user functions as text lines. Both records
 * begin with a name, a description and a node count, then give one Node line per token, followed
 * by the extra lines its kind calls for. The reader decides by kind alone what to expect next, so
 * writer and reader must agree on which kinds carry extra lines. Nodes are rebuilt in file order,
 * and a list that starts with a root is then passed to the record's Link, whose nonzero result
 * fails the read.
 */
#include <array>
#include <memory>

#include <fmt/format.h>

#include "model/message_sink.h"
#include "model/user_formula.h"
#include "model/user_function.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// Kinds and subtypes are single characters, written as their signed
// character code and truncated to the low 8 bits on read, so a code above
// 127 round-trips through its negative form.
int CodeOf(char c) { return static_cast<signed char>(c); }
// Masking makes both spellings of a code equal: -56 and 200 each give the byte 200.
char CharOf(int32_t code) { return static_cast<char>(static_cast<unsigned char>(code & 0xFF)); }

// Decides, for formulas, whether Index and Name lines follow a node. Writer and reader both ask
// it, so a kind added here changes the layout on both sides at once.
bool IsNamedIdentifier(char kind) {
  return kind == token::Identifier || kind == token::Parameter || kind == token::Substrate ||
         kind == token::Product || kind == token::Modifier;
}

void WriteHeader(OutputBuffer& out, std::string_view nameKey, std::string_view name, std::string_view description,
                 std::size_t nodeCount) {
  out.Text(nameKey).Text(name).Text("\nDescription=").Text(description).Text("\n");
  out.Text("Nodes=").Int(static_cast<int64_t>(nodeCount)).Text("\n");
}

void WriteNodeLine(OutputBuffer& out, const TokenBase& node) {
  out.Text("Node=").Int(CodeOf(node.kind)).Char(',').Int(CodeOf(node.subtype)).Text("\n");
}

// Reads name, description and node count. Every token list has at least its
// root or a single operand; a count below 1 is refused here, since nothing
// after it could be checked.
bool ReadHeader(RecordReader& lines, std::string& name, std::string& description, int32_t& count) {
  if (!lines.Value(name) || !lines.Value(description) || !lines.Scan("Nodes=%d\n", count)) return false;
  if (count >= 1) return true;
  lines.Messages().Show(
      Severity::Warning,
      fmt::format("Error: the file specifies an invalid number of nodes for {}.\nLoad aborted.", name));
  return false;
}

bool ReadNodeLine(RecordReader& lines, TokenBase& node) {
  int32_t kind = 0;
  int32_t subtype = 0;
  if (!lines.Scan("Node=%d,%d\n", kind, subtype)) return false;
  node.kind = CharOf(kind);
  node.subtype = CharOf(subtype);
  return true;
}

// Succeeds without taking a line when the node is not a number; a number's Value line must come
// directly after its Node line.
bool ReadNumber(RecordReader& lines, TokenBase& node) {
  return node.kind != token::Number || lines.Scan("Value=%le\n", node.value);
}

}  // namespace

void WriteRecord(OutputBuffer& out, const UserFormula& record) {
  WriteHeader(out, "FunctionName=", record.name, record.description, record.nodes.size());
  for (const FormulaNode& node : record.nodes) {
    WriteNodeLine(out, node);
    if (node.kind == token::Number) out.Text("Value=").Exponent(node.value).Text("\n");
    if (IsNamedIdentifier(node.kind)) out.Text("Index=").Int(node.index).Text("\nName=").Text(node.name).Text("\n");
  }
}

ReadResult ReadRecord(ReadCursor& cursor, UserFormula& record) {
  RecordReader lines(cursor);
  int32_t count = 0;
  if (!ReadHeader(lines, record.name, record.description, count)) return lines.FailedAt();
  // The list grows with what the file holds, never with what it promises.
  record.nodes.clear();
  for (int32_t i = 0; i < count; ++i) {
    FormulaNode node;
    if (!ReadNodeLine(lines, node) || !ReadNumber(lines, node)) return lines.FailedAt();
    if (IsNamedIdentifier(node.kind) && (!lines.Scan("Index=%d\n", node.index) || !lines.Value(node.name))) {
      return lines.FailedAt();
    }
    record.nodes.push_back(std::move(node));
  }
  lines.Finish(cursor);
  // front() is valid here: ReadHeader refused a count below 1 and the loop added one node per
  // pass.
  if (record.nodes.front().kind != token::Root) return lines.FailedAt();
  return record.Link() == 0 ? 0 : lines.FailedAt();
}

void WriteRecord(OutputBuffer& out, const UserFunction& record) {
  WriteHeader(out, "Name=", record.name, record.description, record.nodes.size());
  for (const FunctionNode& node : record.nodes) {
    WriteNodeLine(out, node);
    if (node.kind == token::Number) out.Text("Value=").Exponent(node.value).Text("\n");
    // An identifier without an item gets a default one written, because the reader expects an item
    // record after every identifier node.
    if (node.kind == token::Identifier) WriteRecord(out, node.item ? *node.item : OutputItem{});
  }
}

ReadResult ReadRecord(ReadCursor& cursor, UserFunction& record) {
  RecordReader lines(cursor);
  int32_t count = 0;
  if (!ReadHeader(lines, record.name, record.description, count)) return lines.FailedAt();
  record.nodes.clear();
  // The item of the first identifier of each subtype, which later
  // identifiers of that subtype share.
  std::array<std::shared_ptr<OutputItem>, 256> itemsBySubtype;
  for (int32_t i = 0; i < count; ++i) {
    FunctionNode node;
    if (!ReadNodeLine(lines, node) || !ReadNumber(lines, node)) return lines.FailedAt();
    if (node.kind == token::Identifier) {
      auto item = std::make_shared<OutputItem>();
      // The item is read through a separate cursor; Resume then moves this record past the item's
      // lines, so the next Node line is found.
      ReadCursor itemCursor = lines.Cursor();
      if (const ReadResult failed = ReadRecord(itemCursor, *item)) return failed;
      lines.Resume(itemCursor);
      // The unsigned cast keeps the index within 0 to 255. If two identifiers have subtype 5, the
      // second one's lines are still read, to get past them, but its item is dropped and both
      // nodes point at the first.
      auto& shared = itemsBySubtype[static_cast<unsigned char>(node.subtype)];
      if (!shared) shared = std::move(item);
      node.item = shared;
    }
    record.nodes.push_back(std::move(node));
  }
  lines.Finish(cursor);
  const char first = record.nodes.front().kind;
  // A function may start with an operand instead of a root; it is accepted without calling Link.
  if (first == token::Number || first == token::Identifier) return 0;
  if (first != token::Root) return lines.FailedAt();
  return record.Link() == 0 ? 0 : lines.FailedAt();
}

}  // namespace plexa
