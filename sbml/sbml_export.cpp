/*
 * Writes a model as SBML, either as a libSBML document in memory or straight into a file. Exporter
 * walks the model once and builds one element at a time, and an ElementSink decides whether it is
 * added to a document or written out and forgotten. Both ways share Skeleton for the model's
 * attributes and units, and SaveSbml writes the enclosing elements by hand. Identifiers are made
 * as the elements are put and looked up by model index afterwards, so compartments, species and
 * parameters must precede the rules and reactions that refer to them.
 */
#include "sbml/sbml_export.h"

#include <sbml/SBMLTypes.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <utility>
#include <vector>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "modelfile/file_io.h"
#include "modelfile/model_document.h"
#include "modelfile/output_buffer.h"
#include "sbml/rate_law_text.h"
#include "sbml/rule_export.h"
#include "sbml/name_text.h"
#include "sbml/sbml_ids.h"
#include "sbml/sbml_units.h"
#include "sbml/user_formula_text.h"

namespace plexa::sbml {
namespace {

// Every element is constructed with this level and version, as libSBML refuses to add an element
// to a model of a different one.
constexpr unsigned kLevel = 3;
constexpr unsigned kVersion = 2;

// Only Internal and Dependent metabolites change; every other type keeps its
// amount.
bool KeepsItsAmount(MetaboliteType type) {
  return type != MetaboliteType::Internal && type != MetaboliteType::Dependent;
}

// Each species of list once, in order of first appearance, with the number
// of times it is listed.
std::vector<std::pair<int32_t, int>> Counted(std::span<const int32_t> list) {
  std::vector<std::pair<int32_t, int>> counted;
  for (const int32_t metabolite : list) {
    // A linear search that keeps the order of appearance; it suits the short lists of a step. The
    // list A, B, A gives (A, 2), (B, 1).
    auto found = std::find_if(counted.begin(), counted.end(), [&](const auto& entry) { return entry.first == metabolite; });
    if (found == counted.end()) {
      counted.emplace_back(metabolite, 1);
    } else {
      ++found->second;
    }
  }
  return counted;
}

// A std::ostream onto an OutputBuffer, so that libSBML writes the document
// straight into the file instead of into one string of its whole size.
class OutputBufferStream : private std::streambuf {
 public:
  // The streambuf base is constructed before the members, so stream_ can be given this. No put
  // area is ever set, which sends single characters to overflow.
  explicit OutputBufferStream(OutputBuffer& out) : out_(out), stream_(this) {}
  std::ostream& ostream() { return stream_; }

 private:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) out_.Char(static_cast<char>(c));
    return c;
  }
  // The full count is always reported, so a write error does not show in the stream; SaveSbml
  // finds it through the result of Flush.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    out_.Text(std::string_view(text, static_cast<std::size_t>(count)));
    return count;
  }

  OutputBuffer& out_;
  std::ostream stream_;
};

// Where the exporter puts each element: into a document, or written out one
// by one so that no document of the whole model is ever held.
class ElementSink {
 public:
  // The exporter brackets the elements of a list with BeginList and EndList under the same name,
  // and does not nest lists.
  virtual ~ElementSink() = default;
  virtual void BeginList(const char* name) = 0;
  virtual void Add(const ::SBase& element) = 0;
  virtual void EndList(const char* name) = 0;
};

// Collects the elements in a model. libSBML's add methods copy what they are given, so the
// exporter can pass elements that live on its stack.
class DocumentSink final : public ElementSink {
 public:
  explicit DocumentSink(::Model& model) : model_(model) {}
  // Nothing to do, as the model keeps a list for each kind of element itself.
  void BeginList(const char*) override {}
  void Add(const ::SBase& element) override {
    switch (element.getTypeCode()) {
      case SBML_COMPARTMENT:
        model_.addCompartment(static_cast<const ::Compartment*>(&element));
        break;
      case SBML_SPECIES:
        model_.addSpecies(static_cast<const ::Species*>(&element));
        break;
      case SBML_PARAMETER:
        model_.addParameter(static_cast<const ::Parameter*>(&element));
        break;
      case SBML_INITIAL_ASSIGNMENT:
        model_.addInitialAssignment(static_cast<const ::InitialAssignment*>(&element));
        break;
      // Both kinds of rule go into the model's one list of rules, in the order they arrive.
      case SBML_ASSIGNMENT_RULE:
      case SBML_RATE_RULE:
        model_.addRule(static_cast<const ::Rule*>(&element));
        break;
      // The exporter puts no other kind but reactions, so a new kind of element needs its own case
      // above or it would be cast to a reaction.
      default:
        model_.addReaction(static_cast<const ::Reaction*>(&element));
    }
  }
  void EndList(const char*) override {}

 private:
  ::Model& model_;
};

// Writes each element at once, so the order in which the exporter puts them is their order in the
// file.
class StreamSink final : public ElementSink {
 public:
  explicit StreamSink(::XMLOutputStream& stream) : stream_(stream) {}
  void BeginList(const char* name) override { stream_.startElement(name); }
  void Add(const ::SBase& element) override { element.write(stream_); }
  void EndList(const char* name) override { stream_.endElement(name); }

 private:
  ::XMLOutputStream& stream_;
};

class Exporter {
 public:
  // Model and sink are borrowed and must outlive the exporter. One exporter serves one Put, since
  // the identifiers of an earlier run would remain in its lists.
  Exporter(const ModelDocument& document, ElementSink& sink) : model_(document.model), sink_(sink) {}

  // Puts every element into the sink; false with the reason in failure.
  bool Put(std::string& failure) {
    // Species look up compartment identifiers, rules those of compartments, species and
    // parameters, and reactions those of species, hence this order. Only reactions can fail,
    // through their rate laws.
    PutCompartments();
    PutSpecies();
    PutParameters();
    PutRules(RuleKind::InitialAssignment, "listOfInitialAssignments");
    PutRules(RuleKind::Assignment, "listOfRules");
    return PutReactions(failure);
  }

 private:
  void PutCompartments() {
    compartmentIds_.reserve(model_.compartmentCount);
    sink_.BeginList("listOfCompartments");
    for (int32_t c = 0; c < model_.compartmentCount; ++c) {
      const Compartment& record = model_.compartments[c];
      ::Compartment compartment(kLevel, kVersion);
      // The entry at position c belongs to compartment c, which is how species and symbols find it
      // later. The identifier is derived from the name, while the name itself is kept as a
      // readable attribute.
      compartmentIds_.push_back(ids_.Make(record.name));
      compartment.setId(compartmentIds_.back());
      compartment.setName(FileSafeName(record.name));
      compartment.setSpatialDimensions(3.0);
      compartment.setSize(record.volume);
      compartment.setConstant(true);
      sink_.Add(compartment);
    }
    sink_.EndList("listOfCompartments");
  }

  void PutSpecies() {
    if (model_.metaboliteCount == 0) return;
    speciesIds_.reserve(model_.metaboliteCount);
    sink_.BeginList("listOfSpecies");
    for (int32_t m = 0; m < model_.metaboliteCount; ++m) {
      const Metabolite& record = model_.metabolites[m];
      ::Species species(kLevel, kVersion);
      speciesIds_.push_back(ids_.Make(record.name));
      species.setId(speciesIds_.back());
      species.setName(FileSafeName(record.name));
      species.setCompartment(compartmentIds_[record.compartment]);
      // Concentration and hasOnlySubstanceUnits = false belong together: the species identifier
      // then stands for a concentration in math, which is how the rules and the rate laws use it.
      // With true, the same formulas would read amounts.
      species.setInitialConcentration(record.concentration);
      species.setHasOnlySubstanceUnits(false);
      const bool keeps = KeepsItsAmount(record.type);
      // A boundary species may take part in reactions without being changed by them, which is what
      // a metabolite that keeps its amount needs.
      species.setBoundaryCondition(keeps);
      // Constant also rules out a change by a rule. A metabolite that keeps its amount but has a
      // rate rule is therefore written with boundaryCondition true and constant false.
      species.setConstant(keeps && !ChangedByRule({SymbolKind::Concentration, m}));
      sink_.Add(species);
    }
    sink_.EndList("listOfSpecies");
  }

  bool ChangedByRule(Symbol variable) const {
    return std::any_of(model_.rules.rules.begin(), model_.rules.rules.end(), [&](const Rule& rule) {
      // An initial assignment sets the value before the simulation and does not stop the species
      // from being constant.
      return rule.variable == variable && rule.kind != RuleKind::InitialAssignment;
    });
  }

  void PutParameters() {
    if (model_.rules.parameters.empty()) return;
    sink_.BeginList("listOfParameters");
    for (const ModelParameter& record : model_.rules.parameters) {
      ::Parameter parameter(kLevel, kVersion);
      // Filled in the order of the model's parameters, as IdOf reads it by symbol index.
      parameterIds_.push_back(ids_.MakeForMathOnly(record.id));
      parameter.setId(parameterIds_.back());
      // NaN stands for a parameter without a value, as the import sets it; the attribute is then
      // left out.
      if (!std::isnan(record.value)) parameter.setValue(record.value);
      parameter.setConstant(record.constant);
      sink_.Add(parameter);
    }
    sink_.EndList("listOfParameters");
  }

  // Valid once the list of the symbol's kind has been put, as the index goes straight into the
  // identifiers collected there.
  const std::string& IdOf(Symbol symbol) const {
    switch (symbol.kind) {
      case SymbolKind::Concentration:
        return speciesIds_[symbol.index];
      case SymbolKind::Volume:
        return compartmentIds_[symbol.index];
      case SymbolKind::Parameter:
        return parameterIds_[symbol.index];
      case SymbolKind::Time:
        break;
    }
    // The result is a reference, so the text for the time needs static storage. MathOf does not
    // read it but needs an entry in this place.
    static const std::string time = "time";
    return time;
  }

  // The initial assignments (kind InitialAssignment), or the assignment and
  // rate rules (kind Assignment), in the model's order.
  void PutRules(RuleKind kind, const char* list) {
    const auto belongs = [kind](const Rule& rule) {
      // Both sides are compared as "is an initial assignment", so asking for Assignment also takes
      // in the rate rules: false == false.
      return (rule.kind == RuleKind::InitialAssignment) == (kind == RuleKind::InitialAssignment);
    };
    // Without a matching rule the list is not opened, which keeps empty list elements out of a
    // streamed file.
    if (std::none_of(model_.rules.rules.begin(), model_.rules.rules.end(), belongs)) return;
    sink_.BeginList(list);
    for (const Rule& rule : model_.rules.rules) {
      if (!belongs(rule)) continue;
      std::vector<std::string> ids;
      // One identifier per symbol in the order of Symbols(), because the expression's Load
      // instructions index both alike.
      for (const Symbol& symbol : rule.math.Symbols()) ids.push_back(IdOf(symbol));
      const std::unique_ptr<::ASTNode> math = MathOf(rule.math, ids);
      if (rule.kind == RuleKind::InitialAssignment) {
        ::InitialAssignment assignment(kLevel, kVersion);
        assignment.setSymbol(IdOf(rule.variable));
        // setMath copies the tree, so math keeps its own and frees it at the end of the round.
        assignment.setMath(math.get());
        sink_.Add(assignment);
      } else if (rule.kind == RuleKind::Rate) {
        ::RateRule rate(kLevel, kVersion);
        rate.setVariable(IdOf(rule.variable));
        rate.setMath(math.get());
        sink_.Add(rate);
      } else {
        ::AssignmentRule assignment(kLevel, kVersion);
        assignment.setVariable(IdOf(rule.variable));
        assignment.setMath(math.get());
        sink_.Add(assignment);
      }
    }
    sink_.EndList(list);
  }

  bool PutReactions(std::string& failure) {
    if (model_.stepCount == 0) return true;
    sink_.BeginList("listOfReactions");
    for (int32_t s = 0; s < model_.stepCount; ++s) {
      ::Reaction reaction(kLevel, kVersion);
      // A failure leaves the list open and the earlier elements in the sink; the callers then
      // discard the document or return without committing the file.
      if (!FillReaction(model_.steps[s], reaction, failure)) return false;
      sink_.Add(reaction);
    }
    sink_.EndList("listOfReactions");
    return true;
  }

  StepOperands::Metabolite Operand(int32_t metabolite) const {
    return {speciesIds_[metabolite], compartmentIds_[model_.metabolites[metabolite].compartment]};
  }

  // Keeps order and repeats, unlike Counted, since a law reads its operands by position:
  // substrates A, A, B give two references, A with stoichiometry 2 and B with 1, but three
  // operands here.
  std::vector<StepOperands::Metabolite> Operands(std::span<const int32_t> list, int32_t count) const {
    std::vector<StepOperands::Metabolite> operands;
    for (int32_t i = 0; i < count; ++i) operands.push_back(Operand(list[i]));
    return operands;
  }

  bool FillReaction(const Step& step, ::Reaction& reaction, std::string& failure) {
    // Drawn from the same maker as the compartments, species and parameters, as SBML keeps all
    // their identifiers in one namespace.
    reaction.setId(ids_.Make(step.name));
    reaction.setName(FileSafeName(step.name));
    reaction.setReversible(step.reversible != 0);
    AddReferences(step.substrates, [&reaction] { return reaction.createReactant(); });
    AddReferences(step.products, [&reaction] { return reaction.createProduct(); });
    // A modifier reference has no stoichiometry, so the count is dropped and a modifier listed
    // twice is written once.
    for (const auto& [metabolite, count] : Counted(step.modifiers)) {
      reaction.createModifier()->setSpecies(speciesIds_[metabolite]);
    }
    return AddKineticLaw(step, reaction, failure);
  }

  // One reference per species of list, its stoichiometry the times listed.
  template <typename Create>
  void AddReferences(std::span<const int32_t> list, Create create) const {
    // The caller's create decides whether the reference becomes a reactant or a product; the
    // reaction owns it, so the pointer is not freed here.
    for (const auto& [metabolite, count] : Counted(list)) {
      ::SpeciesReference* reference = create();
      reference->setSpecies(speciesIds_[metabolite]);
      reference->setStoichiometry(count);
      reference->setConstant(true);
    }
  }

  bool AddKineticLaw(const Step& step, ::Reaction& reaction, std::string& failure) {
    // May be null for a step without a resolved type; its formula then stays empty and the export
    // ends with the failure below.
    const KineticType* type = step.kineticType;
    StepOperands operands{Operands(step.substrates, step.SubstrateCount()),
                          Operands(step.products, step.ProductCount()),
                          Operands(step.modifiers, step.ModifierCount()), {}};
    ::KineticLaw* law = reaction.createKineticLaw();
    // A new maker for each law, as local parameters are visible in their own law alone and two
    // steps may both have one of the same name.
    IdentifierMaker localIds;
    for (int32_t i = 0; i < step.ParameterCount(); ++i) {
      // Parameters beyond the type's names are numbered from 1: with one name and two parameters,
      // the second is called "k2".
      const bool named = type != nullptr && i < static_cast<int32_t>(type->parameterNames.size());
      const std::string name = named ? type->parameterNames[i] : "k" + std::to_string(i + 1);
      ::LocalParameter* parameter = law->createLocalParameter();
      // The identifier is stored at the parameter's own position, so that the formula's i-th
      // parameter and the value set below belong together.
      operands.parameters.push_back(localIds.MakeInside(name, ids_));
      parameter->setId(operands.parameters.back());
      parameter->setName(FileSafeName(name));
      parameter->setValue(step.parameters[i]);
    }
    std::optional<std::string> formula;
    // A type with a formula of its own is written from that; any other is looked up among the
    // built-in laws by its rate function.
    if (type != nullptr && type->formula != nullptr) {
      formula = UserFormulaText(*type->formula, operands);
    } else if (type != nullptr) {
      formula = BuiltInRateLawText(type->rate, operands);
    }
    if (!formula) {
      failure = "the rate law of step " + step.name + " cannot be written: its kinetic type " +
                step.kineticTypeName.str() + " reads a substrate, product, modifier or parameter the step lacks";
      return false;
    }
    // The parser hands over a tree the caller must free, or null when the text does not parse.
    std::unique_ptr<::ASTNode> math(::SBML_parseL3Formula(formula->c_str()));
    if (math == nullptr) {
      failure = "the rate law of step " + step.name + " did not parse as SBML math: " + *formula;
      return false;
    }
    // The law takes a copy, so the local tree can go when the function returns.
    law->setMath(math.get());
    return true;
  }

  const Model& model_;
  ElementSink& sink_;
  // Shared by all global elements so that their identifiers are made in one place; the local
  // makers of the laws are given it too.
  IdentifierMaker ids_;
  // This list and the two below are indexed like the model's own arrays and grow only while the
  // matching elements are put.
  std::vector<std::string> compartmentIds_;
  std::vector<std::string> speciesIds_;
  std::vector<std::string> parameterIds_;
};

// The model element with its attributes and unit definitions, which the
// elements of the lists follow.
std::unique_ptr<::SBMLDocument> Skeleton(const ModelDocument& document) {
  // createModel returns a model that the document owns, so the pointer stays valid for as long as
  // the document does.
  auto sbml = std::make_unique<::SBMLDocument>(kLevel, kVersion);
  ::Model* model = sbml->createModel();
  model->setId("model");
  model->setName(FileSafeName(document.model.title));
  AddModelUnits(document.settings, *model);
  return sbml;
}

// Repeats by hand what libSBML would write on the model element, since the streamed model is never
// written as a whole. An attribute newly set in Skeleton has to be added here as well to reach the
// file.
void WriteModelAttributes(const ::Model& model, ::XMLOutputStream& stream) {
  stream.writeAttribute("id", model.getId());
  stream.writeAttribute("name", model.getName());
  for (const auto& [name, value] : {std::pair{"substanceUnits", model.getSubstanceUnits()},
                                    std::pair{"timeUnits", model.getTimeUnits()},
                                    std::pair{"volumeUnits", model.getVolumeUnits()},
                                    std::pair{"extentUnits", model.getExtentUnits()}}) {
    // An empty value means the unit is not set, and the attribute is left out.
    if (!value.empty()) stream.writeAttribute(name, value);
  }
}

}  // namespace

// On success sbml holds the complete document; on failure it is reset to null, so the caller never
// sees a partly filled one.
Status ExportSbml(const ModelDocument& document, std::unique_ptr<::SBMLDocument>& sbml) {
  sbml = Skeleton(document);
  DocumentSink sink(*sbml->getModel());
  std::string failure;
  if (Exporter(document, sink).Put(failure)) return {};
  sbml.reset();
  return Status::Failure(failure);
}

Status SaveSbml(const ModelDocument& document, const std::string& path) {
  const std::unique_ptr<FileWriter> file = MakeFileWriter(path);
  if (!file->Open()) return Status::Failure(std::strerror(file->ErrorNumber()), path);
  OutputBuffer out(file->File());
  OutputBufferStream buffer(out);
  {
    ::XMLOutputStream stream(buffer.ostream(), "UTF-8", true);
    // The stream lives in this inner block so that it is destroyed, and done with the buffer,
    // before the flush below.
    const std::unique_ptr<::SBMLDocument> skeleton = Skeleton(document);
    stream.startElement("sbml");
    stream.writeAttribute("xmlns", ::SBMLNamespaces::getSBMLNamespaceURI(kLevel, kVersion));
    stream.writeAttribute("level", kLevel);
    stream.writeAttribute("version", kVersion);
    stream.startElement("model");
    WriteModelAttributes(*skeleton->getModel(), stream);
    // Unit definitions come before the lists the exporter writes. An empty list is not written.
    if (skeleton->getModel()->getNumUnitDefinitions() > 0) skeleton->getModel()->getListOfUnitDefinitions()->write(stream);
    StreamSink sink(stream);
    std::string failure;
    // Returns before Commit, so an export that stops at a rate law never commits its output.
    if (!Exporter(document, sink).Put(failure)) return Status::Failure(failure, path);
    stream.endElement("model");
    stream.endElement("sbml");
  }
  // Errors met while streaming surface here. A failure without an error number is reported as an
  // I/O error, because the text for 0 would read as success.
  if (!out.Flush()) return Status::Failure(std::strerror(out.ErrorNumber() != 0 ? out.ErrorNumber() : EIO), path);
  // Commit comes last, once the whole text has been flushed without an error.
  if (!file->Commit()) return Status::Failure(std::strerror(file->ErrorNumber()), path);
  return {};
}

}  // namespace plexa::sbml
