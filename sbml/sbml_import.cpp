/*
 * Turns an SBML file into the records of a ModelDocument, or refuses it with one message that
 * lists what stands in the way. LoadSbml reads the file, works out initial assignments, and lets
 * the model checks, the rule import and the Importer add to one shared list of blockers before it
 * decides. Importer builds compartments, then metabolites, then steps, because each stage refers
 * to the earlier records by position. A rate law becomes a built-in kinetic type where one
 * matches, else a user-defined type that the Importer owns until the import has succeeded. The
 * rules and the initial state follow once the records stand, and a failure at either decision
 * resets the document.
 */
#include "sbml/sbml_import.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>
#include <sbml/conversion/ConversionProperties.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "model/initial_state.h"
#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/model.h"
#include "model/registry_defaults.h"
#include "modelfile/model_document.h"
#include "sbml/kinetic_law_import.h"
#include "sbml/built_in_law_match.h"
#include "sbml/import_blockers.h"
#include "sbml/model_checks.h"
#include "sbml/name_text.h"
#include "sbml/rate_law_text.h"
#include "sbml/rule_import.h"
#include "sbml/sbml_model_index.h"
#include "sbml/sbml_reading.h"

namespace plexa::sbml {
namespace {

// The element's name, else its identifier, as the model file can hold it;
// a name that had to change gets a note.
std::string NameOf(const ::SBase& element, MessageSink& messages) {
  const std::string& name = element.isSetName() ? element.getName() : element.getId();
  std::string safe = FileSafeName(name);
  if (safe != name) {
    messages.Show(Severity::Note,
                  fmt::format("The name of {} held control characters or invalid UTF-8; it is read as '{}'.",
                              element.getId().empty() ? "the model" : element.getId(), safe));
  }
  return safe;
}

// Names unique within one kind of record; a clash gets the first free
// suffix "_2", "_3", ... and a note.
class NameBook {
 public:
  NameBook(const char* kind, MessageSink& messages) : kind_(kind), messages_(messages) {}

  // The name handed out is recorded, suffix included, so a later record really called that also
  // has to move: A, A, A_2 become A, A_2, A_2_2. The suffix is appended to the name asked for, not
  // to the last attempt, so a further A becomes A_3.
  std::string Take(const std::string& name) {
    std::string unique = name;
    for (int suffix = 2; taken_.contains(unique); ++suffix) unique = name + "_" + std::to_string(suffix);
    taken_.insert(unique);
    if (unique != name) {
      messages_.Show(Severity::Note, fmt::format("The {} name '{}' is taken; it is called '{}'.", kind_, name, unique));
    }
    return unique;
  }

 private:
  const char* kind_;
  MessageSink& messages_;
  std::set<std::string> taken_;
};

// Initial assignments that only compute start values become those values;
// libSBML's converter leaves the document as it is where it cannot.
void ExpandInitialAssignments(::SBMLDocument& sbml) {
  ::ConversionProperties properties;
  properties.addOption("expandInitialAssignments", true);
  sbml.convert(properties);
}

// Builds the model's records for one import. It holds references to the SBML model, the index, the
// context and the rule flags, so all of these must outlive it. It must itself live until
// AdoptUserTypes has run, or until the model is discarded, since the steps refer to kinetic types
// it still owns.
class Importer {
 public:
  // ruleDriven: per species, whether a rule changes it instead of the
  // reactions (it takes no part in the conservation relations).
  Importer(const ::Model& sbml, const SbmlModelIndex& index, const ModelContext& context,
           const std::vector<char>& ruleDriven, Model& model)
      : sbml_(sbml), index_(index), context_(context), ruleDriven_(ruleDriven), model_(model),
        stepNames_("step", context.messages), builtInLaws_(context.kineticTypes) {}

  // Fills the model; false with the reasons in blockers. The user-defined
  // types the laws need wait in the importer until AdoptUserTypes.
  bool Fill(ImportBlockers& blockers) {
    // Compartments comes first because Metabolites looks up the map it fills.
    std::vector<Compartment> compartments = Compartments();
    std::vector<Metabolite> metabolites = Metabolites();
    std::vector<Step> steps;
    for (unsigned i = 0; i < sbml_.getNumReactions(); ++i) {
      // A reaction that gives no step does not end the loop, so the laws of the remaining
      // reactions are still tried and their blockers collected.
      if (auto step = MakeStep(*sbml_.getReaction(i), blockers)) steps.push_back(std::move(*step));
    }
    // The list also holds what the caller's earlier checks found, so this can be false although
    // every law here was read. The model is left unfilled in that case.
    if (!blockers.Empty()) return false;
    model_.ResetWithRecords(std::move(metabolites), {}, std::move(steps), std::move(compartments), Title());
    model_.equationsFromNames = true;
    model_.BuildStoichiometry(true);
    model_.AnalyseStructure();
    return true;
  }

 private:
  std::string Title() const {
    const std::string title = NameOf(sbml_, context_.messages);
    return title.empty() ? "Untitled" : title;
  }

  std::vector<Compartment> Compartments() {
    NameBook names("compartment", context_.messages);
    std::vector<Compartment> compartments;
    for (unsigned i = 0; i < sbml_.getNumCompartments(); ++i) {
      const ::Compartment& source = *sbml_.getCompartment(i);
      // Keyed by the SBML identifier, which species refer to; the record's name may have been
      // changed by the NameBook.
      compartmentIndex_[source.getId()] = static_cast<int32_t>(i);
      Compartment& compartment = compartments.emplace_back();
      compartment.name = names.Take(NameOf(source, context_.messages));
      // The default of 1 for a missing size must stay the same as the one Metabolites divides
      // amounts by, or concentration times volume would no longer give the amount in the file.
      compartment.volume = source.isSetSize() ? source.getSize() : 1.0;
    }
    // A model without compartments still gets one, so that index 0 is valid for the metabolites.
    if (compartments.empty()) compartments.emplace_back();
    return compartments;
  }

  std::vector<Metabolite> Metabolites() {
    NameBook names("metabolite", context_.messages);
    std::vector<Metabolite> metabolites;
    for (unsigned i = 0; i < sbml_.getNumSpecies(); ++i) {
      const ::Species& source = *sbml_.getSpecies(i);
      Metabolite& metabolite = metabolites.emplace_back();
      metabolite.name = names.Take(NameOf(source, context_.messages));
      // An identifier absent from the map yields 0, the first compartment, which exists in every
      // case.
      metabolite.compartment = compartmentIndex_[source.getCompartment()];
      const ::Compartment* compartment = index_.Compartment(source.getCompartment());
      const double size = compartment != nullptr && compartment->isSetSize() ? compartment->getSize() : 1.0;
      metabolite.concentration = context_.defaults.concentration;
      // A concentration takes precedence over an amount, and the default set above stays if the
      // species has neither. An amount of 6 in a compartment of size 2 is read as 3; with no size
      // set it is read as 6.
      if (source.isSetInitialConcentration()) {
        metabolite.concentration = source.getInitialConcentration();
      } else if (source.isSetInitialAmount()) {
        metabolite.concentration = source.getInitialAmount() / size;
      }
      // Boundary and constant species are not changed by reactions in SBML, and a rule-driven one
      // gets its value from its rule, so all three are held Fixed against the steps. The flags are
      // indexed by the species' position in the model.
      const bool fixed = source.getBoundaryCondition() || source.getConstant() || ruleDriven_[i] != 0;
      metabolite.type = fixed ? MetaboliteType::Fixed : MetaboliteType::Internal;
    }
    return metabolites;
  }

  // The position serves directly as the metabolite's index, which holds because Metabolites adds
  // one record per species in the model's order.
  int32_t SpeciesIndex(const std::string& id) const { return index_.SpeciesPosition(id); }

  // Each species as often as the reaction changes it (checked to be a whole
  // number from 1 up before).
  std::vector<std::string> Listed(const ::ListOfSpeciesReferences& references) const {
    // Reactants 2 A + B give A, A, B. The conversion to int below would cut off a fraction, so
    // Listable must have accepted the reaction first.
    std::vector<std::string> species;
    for (unsigned i = 0; i < references.size(); ++i) {
      // The list type also holds modifiers, which have no stoichiometry of their own, hence the
      // cast to the common base class.
      const auto* reference = static_cast<const ::SimpleSpeciesReference*>(references.get(i));
      const auto times = static_cast<int>(Multiplicity(*reference, sbml_, index_));
      for (int n = 0; n < times; ++n) species.push_back(reference->getSpecies());
    }
    return species;
  }

  // Whether every reference names a species and lists it a whole number of
  // times, within the entries a reaction may have; the checks before named
  // those that do not.
  bool Listable(const ::Reaction& reaction) const {
    double entries = 0;
    // One index runs through reactants, products and modifiers in turn: with 2 reactants, 1
    // product and 1 modifier, j = 2 is product 0 and j = 3 is modifier 0.
    for (unsigned j = 0; j < reaction.getNumReactants() + reaction.getNumProducts() + reaction.getNumModifiers(); ++j) {
      const unsigned products = reaction.getNumReactants() + reaction.getNumProducts();
      const ::SimpleSpeciesReference* reference =
          j < reaction.getNumReactants() ? static_cast<const ::SimpleSpeciesReference*>(reaction.getReactant(j))
          : j < products ? reaction.getProduct(j - reaction.getNumReactants())
                         : static_cast<const ::SimpleSpeciesReference*>(reaction.getModifier(j - products));
      if (index_.Species(reference->getSpecies()) == nullptr) return false;
      const double n = Multiplicity(*reference, sbml_, index_);
      // Written as a negated condition so that NaN, for which each comparison is false, is refused
      // too. A multiplicity of 0 fails the lower bound and 1.5 the comparison with its floor.
      if (!(n >= 1 && n <= kMostEntriesPerReaction && n == std::floor(n))) return false;
      entries += n;
    }
    // The limit applies to the three roles together, so a reaction can fail here although each
    // single reference passed.
    return entries <= kMostEntriesPerReaction;
  }

  std::optional<Step> MakeStep(const ::Reaction& reaction, ImportBlockers& blockers) {
    // No blocker is added on this path, unlike the two failures further down. Listable has to pass
    // before Listed and Operands run, since they rely on its result without checking again.
    if (!reaction.isSetKineticLaw() || !Listable(reaction)) return std::nullopt;
    ReactionSpecies species{Listed(*reaction.getListOfReactants()), Listed(*reaction.getListOfProducts()),
                            Listed(*reaction.getListOfModifiers())};
    const KineticType* type = nullptr;
    std::vector<double> parameters;
    // A built-in type is tried first. When none matches, parameters is still empty, and the
    // translation supplies both the type and the values.
    if (!MatchBuiltIn(reaction, species, type, parameters)) {
      auto translated = TranslateKineticLaw(*reaction.getKineticLaw(), index_, species);
      if (const auto* stop = std::get_if<std::string>(&translated)) {
        blockers.Add("reaction", reaction.getId(), "whose kinetic law " + *stop);
        return std::nullopt;
      }
      TranslatedLaw& law = std::get<TranslatedLaw>(translated);
      // UserType copies what it needs from the law and does not read the parameter values, so
      // these can be moved out afterwards.
      type = UserType(law, species, reaction.getReversible());
      if (type == nullptr) {
        blockers.Add("reaction", reaction.getId(), "whose kinetic law does not read as a formula");
        return std::nullopt;
      }
      parameters = std::move(law.parameterValues);
    }
    Step step;
    // A user-defined type of this import is not in the database yet.
    step.Setup(stepNames_.Take(NameOf(reaction, context_.messages)), *type,
               static_cast<int32_t>(species.substrates.size()), static_cast<int32_t>(species.products.size()),
               static_cast<int32_t>(species.modifiers.size()), reaction.getReversible() ? 1 : 0);
    step.SetModifierCount(static_cast<int32_t>(species.modifiers.size()));
    // The copy below writes through begin() and does not grow the target, so the count has to be
    // set before it.
    step.SetParameterCount(static_cast<int32_t>(parameters.size()));
    for (std::size_t i = 0; i < species.substrates.size(); ++i) step.substrates[i] = SpeciesIndex(species.substrates[i]);
    for (std::size_t i = 0; i < species.products.size(); ++i) step.products[i] = SpeciesIndex(species.products[i]);
    for (std::size_t i = 0; i < species.modifiers.size(); ++i) step.modifiers[i] = SpeciesIndex(species.modifiers[i]);
    std::copy(parameters.begin(), parameters.end(), step.parameters.begin());
    return step;
  }

  // A built-in type whose parameter names are the law's local parameter
  // names in order and whose law, written over this reaction, is the law's
  // math exactly.
  bool MatchBuiltIn(const ::Reaction& reaction, const ReactionSpecies& species, const KineticType*& type,
                    std::vector<double>& parameters) {
    const ::KineticLaw& law = *reaction.getKineticLaw();
    if (law.getMath() == nullptr) return false;
    StepOperands operands{Operands(species.substrates), Operands(species.products), Operands(species.modifiers), {}};
    // Two lists in the same order: the operands carry the identifiers, which the math uses, while
    // names carries the display names. They differ for a local parameter with the identifier Km_2
    // and the name Km.
    std::vector<std::string> names;
    for (unsigned i = 0; i < law.getNumLocalParameters(); ++i) {
      // A shadowing local is renamed by the translation instead.
      if (index_.Parameter(law.getLocalParameter(i)->getId()) != nullptr) return false;
      operands.parameters.push_back(law.getLocalParameter(i)->getId());
      names.push_back(NameOf(*law.getLocalParameter(i), context_.messages));
    }
    type = builtInLaws_.Match(*law.getMath(), operands, names, reaction.getReversible());
    if (type == nullptr) return false;
    // Values are added after the match is certain, so a failed attempt leaves nothing behind for
    // the translation to trip over.
    for (unsigned i = 0; i < law.getNumLocalParameters(); ++i) parameters.push_back(law.getLocalParameter(i)->getValue());
    return true;
  }

  std::vector<StepOperands::Metabolite> Operands(const std::vector<std::string>& species) const {
    std::vector<StepOperands::Metabolite> operands;
    // The lookup is dereferenced unchecked because Listable has already refused a reaction with an
    // unknown species.
    for (const std::string& id : species) operands.push_back({id, index_.Species(id)->getCompartment()});
    return operands;
  }

  // The user-defined type of this formula and shape, made on first use.
  const KineticType* UserType(const TranslatedLaw& law, const ReactionSpecies& species, bool reversible) {
    // The type is created with fixed counts and reversibility, so the same formula over another
    // shape needs a type of its own. Parameter values are not part of the key: two reactions that
    // differ just in k = 1 and k = 5 share a type, and each step keeps its own value.
    const auto key = std::make_tuple(law.description, species.substrates.size(), species.products.size(),
                                     species.modifiers.size(), reversible);
    if (const auto found = userTypes_.find(key); found != userTypes_.end()) return found->second;
    auto formula = std::make_unique<UserFormula>();
    formula->description = law.description;
    formula->nodes = law.nodes;
    // Leaves before a name is used up or a type stored; MakeStep turns the null into a blocker.
    if (formula->Link() != 0) return nullptr;
    std::string name;
    do {
      // Lookup sees the database but not the pending types. Those stay distinct because the
      // counter never goes back. If the database already holds "SBML law 1", the first type made
      // here is "SBML law 2".
      name = fmt::format("SBML law {}", ++userTypeCount_);
    } while (context_.kineticTypes.Lookup(name) != nullptr);
    formula->name = name;
    const auto modifiers = static_cast<int32_t>(species.modifiers.size());
    auto type = std::make_unique<KineticType>(name, static_cast<int32_t>(species.substrates.size()),
                                              static_cast<int32_t>(species.products.size()), modifiers,
                                              static_cast<int32_t>(law.parameterNames.size()), UserFormulaRate,
                                              reversible ? 1 : 0);
    type->userDefined = 1;
    type->parameterNames = law.parameterNames;
    for (int32_t m = 0; m < modifiers; ++m) type->modifierRoles.push_back(fmt::format("M{}", m + 1));
    type->formula = std::move(formula);
    // The pointer stays valid when the vector grows, since the vector moves the owning pointers
    // and not the types themselves.
    const KineticType* stored = pendingTypes_.emplace_back(std::move(type)).get();
    userTypes_.emplace(key, stored);
    return stored;
  }

 public:
  // Puts the user-defined types of a successful import into the database.
  // The steps refer to the records, which move into the database unchanged.
  void AdoptUserTypes() {
    for (std::unique_ptr<KineticType>& type : pendingTypes_) context_.kineticTypes.Insert(std::move(type));
    pendingTypes_.clear();
  }

 private:

  const ::Model& sbml_;
  const SbmlModelIndex& index_;
  const ModelContext& context_;
  const std::vector<char>& ruleDriven_;
  Model& model_;
  std::unordered_map<std::string, int32_t> compartmentIndex_;
  NameBook stepNames_;
  BuiltInLawMatcher builtInLaws_;
  // Does not own the types; they belong to pendingTypes_ and later to the database.
  std::map<std::tuple<std::string, std::size_t, std::size_t, std::size_t, bool>, const KineticType*> userTypes_;
  // Until AdoptUserTypes: a failed import leaves the database as it was.
  std::vector<std::unique_ptr<KineticType>> pendingTypes_;
  int userTypeCount_ = 0;
};

void NoteRulesWithoutMath(const std::vector<std::string>& titles, MessageSink& messages) {
  if (titles.empty()) return;
  std::string list;
  // Titles X and Y give "The X, Y have no math, which SBML gives no effect: they are left out."
  for (const std::string& title : titles) list += (list.empty() ? "" : ", ") + title;
  messages.Show(Severity::Note, fmt::format("The {} {} no math, which SBML gives no effect: {} left out.", list,
                                              titles.size() == 1 ? "has" : "have",
                                              titles.size() == 1 ? "it is" : "they are"));
}

}  // namespace

Status LoadSbml(const std::string& path, ModelDocument& document) {
  // The previous contents are gone from here on, also when the import fails.
  document.Reset();
  const ModelContext& context = document.Context();
  ImportBlockers blockers;
  std::string failure;
  const std::unique_ptr<::SBMLDocument> sbml = ReadSbmlForImport(path, blockers, failure);
  if (sbml == nullptr) {
    // Without a document there may be a read failure, blockers, or both. Blockers alone give the
    // plain refusal; with a failure as well, the failure comes first and the refusal is appended,
    // ending in "either".
    if (blockers.Empty()) return Status::Failure(failure, path);
    const std::string blocked = "the model file cannot express " + blockers.Text();
    return Status::Failure(failure.empty() ? blocked : failure + "; " + blocked + " either", path);
  }
  ExpandInitialAssignments(*sbml);
  // Taken after the conversion, so that the index, the checks and the Importer all see the
  // expanded model.
  const ::Model& model = *sbml->getModel();
  const SbmlModelIndex index(model);
  FindBlockers(model, index, blockers);
  // Has to precede the Importer, which needs to know which species the rules drive. It keeps a
  // reference to rules.ruleDriven, so rules must stay in scope; moving rules.rules out later does
  // not touch that member.
  ImportedRules rules = ImportRules(model, index, blockers);
  // The laws are translated also when the structure blocks the import, so
  // that the refusal names every blocker at once.
  Importer importer(model, index, context, rules.ruleDriven, document.model);
  // The result can be ignored because Fill returns false exactly when blockers is not empty, which
  // the next line tests.
  importer.Fill(blockers);
  if (!blockers.Empty()) {
    document.Reset();
    return Status::Failure("the model file cannot express " + blockers.Text(), path);
  }
  document.model.rules = std::move(rules.rules);
  if (const Status initial = ComputeInitialState(document.model); !initial.ok()) {
    // The reset happens while the importer still owns the pending types that the steps refer to.
    document.Reset();
    return Status::Failure(initial.message(), path);
  }
  // Waits until the last possible failure is past, so a refused import adds no types to the
  // database.
  importer.AdoptUserTypes();
  // The conserved totals follow the initial state the rules gave.
  if (!document.model.rules.Empty()) document.model.ComputeMoietyTotals();
  NoteRulesWithoutMath(rules.withoutMath, context.messages);
  std::unordered_set<std::string> kept;
  // Read from the document because rules.rules was moved into it above.
  for (const ModelParameter& parameter : document.model.rules.parameters) kept.insert(parameter.id);
  NoteUnreadParameters(model, kept, context.messages);
  return {};
}

}  // namespace plexa::sbml
