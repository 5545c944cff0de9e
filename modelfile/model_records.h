#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/compact_string.h"
#include "model/compartment.h"
#include "model/interned_string.h"
#include "model/kinetic_type.h"
#include "model/metabolite.h"
#include "model/model.h"
#include "model/output_item.h"
#include "model/step.h"
#include "model/user_formula.h"
#include "model/user_function.h"
#include "modelfile/read_cursor.h"

// The records of the model section as the model file holds them. Each
// writer emits one record in the newest layout; each reader takes one
// record from cursor, moves the cursor past it and returns 0, or returns the
// line at which it stopped.

namespace plexa {

class OutputBuffer;
class TextBuffer;

void WriteRecord(OutputBuffer& out, const Compartment& record);
ReadResult ReadRecord(ReadCursor& cursor, Compartment& record);

// A metabolite or a moiety. A compartment index outside
// 0 .. compartmentTotal-1 is corrected to 0 with a warning.
void WriteRecord(OutputBuffer& out, const Metabolite& record);
ReadResult ReadRecord(ReadCursor& cursor, Metabolite& record, int32_t compartmentTotal);

// The kinetic type of the step read last. The steps of an extended model
// repeat a few types, so the reader of a section's steps keeps it: a step
// of the same type as the one before then needs no search of the database.
// It is only valid while the database stays as it is.
struct LastStepType {
  InternedString name;
  const KineticType* type = nullptr;
};

// A step; its flux is always written as 0, and the flux read is checked
// for a number but not kept. The reader refuses a kinetic type
// missing from the database, negative counts and metabolite indices outside
// 0 .. metaboliteTotal-1, each with a message naming the step; the step is
// changed only by a successful read, and so is equation, which receives the
// text of its Equation line as it stands.
void WriteRecord(OutputBuffer& out, const Step& record, std::string_view equation);
// A step of a model whose equations follow from the names (see
// ComposeEquation): the equation is composed from metabolites as it is written.
void WriteRecord(OutputBuffer& out, const Step& record, const std::vector<Metabolite>& metabolites);
ReadResult ReadRecord(ReadCursor& cursor, Step& record, CompactString& equation, int32_t metaboliteTotal,
                      LastStepType& last);

// A user-defined kinetic type, ending with its formula. A read type is
// user-defined, owns its linked formula and rates by it; a record whose
// User-defined flag is 0, or with a negative modifier or constant count,
// fails.
void WriteRecord(OutputBuffer& out, const KineticType& record);
ReadResult ReadRecord(ReadCursor& cursor, KineticType& record);

// A formula: two header lines, the node count and the nodes. The reader
// links it; a first token other than the root, or a list that does not
// link, fails the read, and the cursor then still moves past the record. A
// node count below 1 is refused with a message.
void WriteRecord(OutputBuffer& out, const UserFormula& record);
ReadResult ReadRecord(ReadCursor& cursor, UserFormula& record);

// A user function. The reader validates it: a list of one number or one
// identifier needs no linking; a first token other than the root, a number
// or an identifier fails. A node count below 1 is refused with a message.
void WriteRecord(OutputBuffer& out, const UserFunction& record);
ReadResult ReadRecord(ReadCursor& cursor, UserFunction& record);

void WriteRecord(OutputBuffer& out, const OutputItem& record);
ReadResult ReadRecord(ReadCursor& cursor, OutputItem& record);

// The model section, from its Title line to its EndComments line. The
// reader replaces the whole model; oldLayout is set for files of version
// 3.21107 or lower, which hold 1 + TotalMetabolites unused lines after
// TotalCompartments. User-defined kinetic types that the section defines go
// into the process-wide database. The read model ends with its
// stoichiometry and structural analysis. Given the buffer that holds the
// text, the reader gives back the lines of the records it has read.
void WriteModelSection(OutputBuffer& out, const Model& model);
ReadResult ReadModelSection(ReadCursor& cursor, Model& model, bool oldLayout, TextBuffer* text = nullptr);

}  // namespace plexa
