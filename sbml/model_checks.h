#pragma once

#include <string>
#include <unordered_set>

class Model;
class SimpleSpeciesReference;

namespace plexa {
class MessageSink;
}

namespace plexa::sbml {

class ImportBlockers;
class SbmlModelIndex;

// The most species entries of one reaction, a species of stoichiometry n
// counting n times: a step lists each entry, and its law reads them all.
inline constexpr double kMostEntriesPerReaction = 1000;

// The times a reference lists its species: its stoichiometry times the
// species' conversion factor (its own, else the model's, else 1); NaN when
// that factor is no constant parameter.
double Multiplicity(const ::SimpleSpeciesReference& reference, const ::Model& model, const SbmlModelIndex& index);

// Adds every element of model that the model file cannot express, with its
// identifier: events, constraints, compartments of changing size, species in no
// compartment or with a conversion factor that is no constant parameter,
// reactions without a law, naming no species or listing one other than a
// whole number of times from 1 to kMostEntriesPerReaction, values that are
// not finite and identifiers given twice.
void FindBlockers(const ::Model& model, const SbmlModelIndex& index, ImportBlockers& blockers);

// The model keeps a global parameter as the step parameters of the laws
// that read it, and as one of its own where a rule reads or assigns it
// (kept); a note names the others, which are left out.
void NoteUnreadParameters(const ::Model& model, const std::unordered_set<std::string>& kept, MessageSink& messages);

}  // namespace plexa::sbml
