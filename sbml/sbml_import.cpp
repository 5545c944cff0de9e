/*
 * Reads an SBML file into a ModelDocument. libSBML parses it, initial assignments are expanded
 * into values, and Unexpressible then lists what the model file has no place for; only if that
 * list is empty does Importer build the records. Importer converts compartments, species and
 * reactions in this order, linking them through maps from identifier to index. A kinetic law is
 * first compared with the built-in types and otherwise translated into a user-defined type, which
 * goes into the process-wide database. Obstacles are gathered in one list, and a single entry
 * makes the load fail.
 */
#include "sbml/sbml_import.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>
#include <sbml/conversion/ConversionProperties.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "sbml/kinetic_law_import.h"
#include "sbml/rate_law_text.h"

namespace plexa::sbml {
namespace {

// The name is optional in SBML, so an element without one goes by its identifier.
std::string NameOf(const ::SBase& element) { return element.isSetName() ? element.getName() : element.getId(); }

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "; ") + item;
  return text;
}

// Names unique within one kind of record; a clash gets the first free
// suffix "_2", "_3", ... and a note.
class NameBook {
 public:
  explicit NameBook(const char* kind) : kind_(kind) {}

  std::string Take(const std::string& name) {
    std::string unique = name;
    // A third "ATP" becomes "ATP_3". Suffixed names count as taken too, so a later record really
    // named "ATP_2" becomes "ATP_2_2".
    for (int suffix = 2; taken_.contains(unique); ++suffix) unique = name + "_" + std::to_string(suffix);
    taken_.insert(unique);
    if (unique != name) {
      Messages().Show(Severity::Note, fmt::format("The {} name '{}' is taken; it is called '{}'.", kind_, name, unique));
    }
    return unique;
  }

 private:
  const char* kind_;
  std::set<std::string> taken_;
};

// Initial assignments that only compute start values become those values;
// libSBML's converter leaves the document as it is where it cannot.
void ExpandInitialAssignments(::SBMLDocument& sbml) {
  ::ConversionProperties properties;
  properties.addOption("expandInitialAssignments", true);
  sbml.convert(properties);
}

// Every element the model file cannot express, with its identifier.
std::vector<std::string> Unexpressible(const ::Model& model) {
  std::vector<std::string> found;
  for (unsigned i = 0; i < model.getNumEvents(); ++i) found.push_back("event " + model.getEvent(i)->getId());
  for (unsigned i = 0; i < model.getNumRules(); ++i) {
    const ::Rule* rule = model.getRule(i);
    // An algebraic rule determines no particular variable, so there is none to report.
    found.push_back(rule->isAlgebraic() ? "algebraic rule" : "rule for " + rule->getVariable());
  }
  for (unsigned i = 0; i < model.getNumConstraints(); ++i) found.push_back("constraint");
  // Runs after ExpandInitialAssignments, so what is still here could not be turned into a plain
  // start value.
  for (unsigned i = 0; i < model.getNumInitialAssignments(); ++i) {
    found.push_back("initial assignment to " + model.getInitialAssignment(i)->getSymbol());
  }
  for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
    const ::Compartment* compartment = model.getCompartment(i);
    if (!compartment->getConstant()) found.push_back("compartment " + compartment->getId() + " of changing size");
  }
  for (unsigned i = 0; i < model.getNumReactions(); ++i) {
    const ::Reaction* reaction = model.getReaction(i);
    if (!reaction->isSetKineticLaw()) found.push_back("reaction " + reaction->getId() + " without a kinetic law");
    // One index runs over the reactants and then the products: with two reactants, j = 2 is
    // product 0.
    for (unsigned j = 0; j < reaction->getNumReactants() + reaction->getNumProducts(); ++j) {
      const ::SpeciesReference* reference =
          j < reaction->getNumReactants() ? reaction->getReactant(j) : reaction->getProduct(j - reaction->getNumReactants());
      const double n = reference->getStoichiometry();
      // Listed repeats a species n times, so n has to be a whole number, and the upper bound keeps
      // those lists short: 2 passes, 0.5 and 2.5 do not. Writing !(n >= 1) instead of n < 1 also
      // catches NaN, which libSBML gives for a Level 3 stoichiometry that is not set.
      if (reference->isSetStoichiometryMath() || !(n >= 1) || n != std::floor(n) || n > 1000) {
        found.push_back("reaction " + reaction->getId() + " with stoichiometry " + fmt::format("{}", n) + " of " +
                        reference->getSpecies());
      }
    }
  }
  return found;
}

class Importer {
 public:
  // The index is the position in the SBML list. Metabolites makes one record per species in the
  // same order, so it is the index of the metabolite as well.
  Importer(const ::Model& sbml, Model& model) : sbml_(sbml), model_(model) {
    for (unsigned i = 0; i < sbml_.getNumSpecies(); ++i) speciesIndex_[sbml_.getSpecies(i)->getId()] = static_cast<int32_t>(i);
  }

  // Fills the model; false with the reasons in unexpressible.
  bool Fill(std::vector<std::string>& unexpressible) {
    // Has to come before Metabolites, which looks up the compartment indices filled in here.
    std::vector<Compartment> compartments = Compartments();
    std::vector<Metabolite> metabolites = Metabolites();
    std::vector<Step> steps;
    // Goes on after a reaction that cannot be converted, so that the failure names all of them and
    // not just the first.
    for (unsigned i = 0; i < sbml_.getNumReactions(); ++i) {
      if (auto step = MakeStep(*sbml_.getReaction(i), unexpressible)) steps.push_back(std::move(*step));
    }
    // The model is not touched before this point; the records live in local vectors until every
    // reaction has become a step.
    if (!unexpressible.empty()) return false;
    model_.ResetWithRecords(std::move(metabolites), {}, std::move(steps), std::move(compartments), Title());
    model_.equationsFromNames = true;
    model_.BuildStoichiometry(true);
    model_.AnalyseStructure();
    return true;
  }

 private:
  std::string Title() const {
    const std::string title = NameOf(sbml_);
    return title.empty() ? "Untitled" : title;
  }

  std::vector<Compartment> Compartments() {
    NameBook names("compartment");
    std::vector<Compartment> compartments;
    for (unsigned i = 0; i < sbml_.getNumCompartments(); ++i) {
      const ::Compartment& source = *sbml_.getCompartment(i);
      compartmentIndex_[source.getId()] = static_cast<int32_t>(i);
      Compartment& compartment = compartments.emplace_back();
      compartment.name = names.Take(NameOf(source));
      // A compartment without a size counts as volume 1, the same default Metabolites uses to turn
      // amounts into concentrations.
      compartment.volume = source.isSetSize() ? source.getSize() : 1.0;
    }
    // Keeps the list from being empty, so that compartment index 0 exists.
    if (compartments.empty()) compartments.emplace_back();
    return compartments;
  }

  std::vector<Metabolite> Metabolites() {
    NameBook names("metabolite");
    std::vector<Metabolite> metabolites;
    for (unsigned i = 0; i < sbml_.getNumSpecies(); ++i) {
      const ::Species& source = *sbml_.getSpecies(i);
      Metabolite& metabolite = metabolites.emplace_back();
      metabolite.name = names.Take(NameOf(source));
      // The [] of the map gives 0 for an identifier it does not hold, which is the first
      // compartment.
      metabolite.compartment = compartmentIndex_[source.getCompartment()];
      const ::Compartment* compartment = sbml_.getCompartment(source.getCompartment());
      const double size = compartment != nullptr && compartment->isSetSize() ? compartment->getSize() : 1.0;
      // A stated concentration is taken as it is; an amount is divided by the compartment's size,
      // so 6 in a volume of 2 gives 3. With neither, the record keeps its default.
      if (source.isSetInitialConcentration()) {
        metabolite.concentration = source.getInitialConcentration();
      } else if (source.isSetInitialAmount()) {
        metabolite.concentration = source.getInitialAmount() / size;
      }
      // Unexpressible has already turned away models with rules or events, the other ways a
      // boundary species could change. With reactions leaving it alone too, a boundary species is
      // as fixed as a constant one.
      const bool fixed = source.getBoundaryCondition() || source.getConstant();
      metabolite.type = fixed ? MetaboliteType::Fixed : MetaboliteType::Internal;
    }
    return metabolites;
  }

  int32_t SpeciesIndex(const std::string& id) const { return speciesIndex_.at(id); }

  // Turns stoichiometry into repetition, the reverse of the exporter's counting: 2 A + B gives A,
  // A, B.
  static std::vector<std::string> Listed(const ::ListOfSpeciesReferences& references) {
    std::vector<std::string> species;
    for (unsigned i = 0; i < references.size(); ++i) {
      const auto* reference = static_cast<const ::SimpleSpeciesReference*>(references.get(i));
      // Modifier references are not of this class, so the cast yields null and each modifier is
      // listed once.
      const auto* stoichiometric = dynamic_cast<const ::SpeciesReference*>(reference);
      // The cast to int loses nothing, as Unexpressible let through only whole numbers from 1 to
      // 1000.
      const int times = stoichiometric != nullptr ? static_cast<int>(stoichiometric->getStoichiometry()) : 1;
      for (int n = 0; n < times; ++n) species.push_back(reference->getSpecies());
    }
    return species;
  }

  std::optional<Step> MakeStep(const ::Reaction& reaction, std::vector<std::string>& unexpressible) {
    // Needs no entry in unexpressible, since Unexpressible reports a reaction without a kinetic
    // law itself.
    if (!reaction.isSetKineticLaw()) return std::nullopt;
    ReactionSpecies species{Listed(*reaction.getListOfReactants()), Listed(*reaction.getListOfProducts()),
                            Listed(*reaction.getListOfModifiers())};
    const KineticType* type = nullptr;
    std::vector<double> parameters;
    // Sets type and parameters only when it returns true, so the translation below starts with
    // both still empty.
    if (!MatchBuiltIn(reaction, species, type, parameters)) {
      auto translated = TranslateKineticLaw(*reaction.getKineticLaw(), sbml_, species);
      // The translation gives either the law or, as a string, the construct that stopped it.
      if (const auto* stop = std::get_if<std::string>(&translated)) {
        unexpressible.push_back("reaction " + reaction.getId() + " whose kinetic law uses " + *stop);
        return std::nullopt;
      }
      TranslatedLaw& law = std::get<TranslatedLaw>(translated);
      type = UserType(law, species, reaction.getReversible());
      if (type == nullptr) {
        unexpressible.push_back("reaction " + reaction.getId() + " whose kinetic law does not read as a formula");
        return std::nullopt;
      }
      // The values belong to the step and not to the type, so reactions with the same formula can
      // share a type and still differ in their constants.
      parameters = std::move(law.parameterValues);
    }
    Step step;
    step.Setup(stepNames_.Take(NameOf(reaction)), type->name, static_cast<int32_t>(species.substrates.size()),
               static_cast<int32_t>(species.products.size()), static_cast<int32_t>(species.modifiers.size()),
               reaction.getReversible() ? 1 : 0);
    step.SetModifierCount(static_cast<int32_t>(species.modifiers.size()));
    // The copy below writes through begin() and makes no room itself, so the count has to be set
    // first.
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
                    std::vector<double>& parameters) const {
    const ::KineticLaw& law = *reaction.getKineticLaw();
    if (law.getMath() == nullptr) return false;
    // libSBML hands out these strings as malloc'd memory that the caller frees, hence std::free as
    // the deleter.
    const std::unique_ptr<char, decltype(&std::free)> written(::SBML_formulaToL3String(law.getMath()), &std::free);
    StepOperands operands{Operands(species.substrates), Operands(species.products), Operands(species.modifiers), {}};
    std::vector<std::string> names;
    for (unsigned i = 0; i < law.getNumLocalParameters(); ++i) {
      // The formula is built from identifiers but the type is recognised by names: the exporter
      // may have given the parameter "S" the identifier "S_2", while its name is still "S".
      operands.parameters.push_back(law.getLocalParameter(i)->getId());
      names.push_back(NameOf(*law.getLocalParameter(i)));
    }
    for (const auto& [name, candidate] : ProcessKineticTypes()) {
      // Comparing the names first spares most candidates the costly round trip through text and
      // MathML.
      if (candidate->userDefined != 0 || candidate->parameterNames != names) continue;
      const std::optional<std::string> text = BuiltInRateLawText(candidate->rate, operands);
      // This candidate reads an operand the reaction does not have, so it cannot be its law.
      if (!text) continue;
      // Through MathML and back, as the law came: MathML flattens nested
      // products and sums.
      const std::unique_ptr<::ASTNode> parsed(::SBML_parseL3Formula(text->c_str()));
      const std::unique_ptr<char, decltype(&std::free)> mathML(::writeMathMLToString(parsed.get()), &std::free);
      const std::unique_ptr<::ASTNode> math(::readMathMLFromString(mathML.get()));
      const std::unique_ptr<char, decltype(&std::free)> expected(::SBML_formulaToL3String(math.get()), &std::free);
      // Compares text and not meaning: k1 * S and S * k1 count as different. A law that misses a
      // match this way is still tried as a user-defined formula.
      if (std::strcmp(expected.get(), written.get()) != 0) continue;
      type = candidate.get();
      // The names matched in order, so the order of the local parameters is also that of the
      // type's parameters.
      for (unsigned i = 0; i < law.getNumLocalParameters(); ++i) parameters.push_back(law.getLocalParameter(i)->getValue());
      return true;
    }
    return false;
  }

  std::vector<StepOperands::Metabolite> Operands(const std::vector<std::string>& species) const {
    std::vector<StepOperands::Metabolite> operands;
    for (const std::string& id : species) operands.push_back({id, sbml_.getSpecies(id)->getCompartment()});
    return operands;
  }

  // The user-defined type of this formula and shape, made on first use.
  const KineticType* UserType(const TranslatedLaw& law, const ReactionSpecies& species, bool reversible) {
    // The numbers of substrates, products and modifiers and the reversibility are fixed in a
    // KineticType, so they belong to the key: the same formula text on reactions with one and with
    // two substrates gives two types.
    const auto key = std::make_tuple(law.description, species.substrates.size(), species.products.size(),
                                     species.modifiers.size(), reversible);
    if (const auto found = userTypes_.find(key); found != userTypes_.end()) return found->second;
    auto formula = std::make_unique<UserFormula>();
    formula->description = law.description;
    formula->nodes = law.nodes;
    // A formula that fails to link is given up before anything is put into the database, and
    // MakeStep reports the reaction.
    if (formula->Link() != 0) return nullptr;
    KineticTypeDatabase& database = ProcessKineticTypes();
    std::string name;
    // The counter starts at zero with each Importer while the database lives as long as the
    // process, so names from earlier imports are skipped: if "SBML law 1" exists, the first new
    // type is "SBML law 2".
    do {
      name = fmt::format("SBML law {}", ++userTypeCount_);
    } while (database.Lookup(name) != nullptr);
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
    // The database takes over the type; the step and userTypes_ work with the pointer it returns.
    const KineticType* stored = database.Insert(std::move(type));
    userTypes_.emplace(key, stored);
    return stored;
  }

  const ::Model& sbml_;
  Model& model_;
  std::map<std::string, int32_t> compartmentIndex_;
  std::map<std::string, int32_t> speciesIndex_;
  NameBook stepNames_{"step"};
  std::map<std::tuple<std::string, std::size_t, std::size_t, std::size_t, bool>, const KineticType*> userTypes_;
  int userTypeCount_ = 0;
};

// The first error libSBML found while reading, or empty.
std::string ReadingError(const ::SBMLDocument& sbml) {
  for (unsigned i = 0; i < sbml.getNumErrors(); ++i) {
    const ::SBMLError* error = sbml.getError(i);
    // Warnings rank below this severity and do not stop the load.
    if (error->getSeverity() >= LIBSBML_SEV_ERROR) {
      return fmt::format("line {}: {}", error->getLine(), error->getShortMessage());
    }
  }
  return {};
}

}  // namespace

bool LoadSbml(const std::string& path, ModelDocument& document, std::string& failure) {
  // Comes before any check, so a file that cannot be read leaves an empty document and not the
  // previous model.
  document.Reset();
  // Opening the file once beforehand yields the system's reason for a failure; ENOENT serves where
  // errno was not set.
  if (!std::ifstream(path).good()) {
    failure = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  std::unique_ptr<::SBMLDocument> sbml(::readSBMLFromFile(path.c_str()));
  // libSBML records reading errors inside the document it returns, so they have to be looked up
  // there.
  failure = ReadingError(*sbml);
  if (!failure.empty() || sbml->getModel() == nullptr) {
    if (failure.empty()) failure = "the file holds no model";
    return false;
  }
  // Must precede Unexpressible, which would otherwise reject every initial assignment, even those
  // that merely compute a number.
  ExpandInitialAssignments(*sbml);
  std::vector<std::string> unexpressible = Unexpressible(*sbml->getModel());
  // The result of Fill is not needed here: when it returns false it has added a reason to the same
  // list, which is checked next.
  if (unexpressible.empty()) Importer(*sbml->getModel(), document.model).Fill(unexpressible);
  if (!unexpressible.empty()) {
    document.Reset();
    failure = "the model file cannot express " + Joined(unexpressible);
    return false;
  }
  return true;
}

}  // namespace plexa::sbml
