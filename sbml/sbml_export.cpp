#include "sbml/sbml_export.h"

#include <sbml/SBMLTypes.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "modelfile/file_io.h"
#include "modelfile/model_document.h"
#include "modelfile/output_buffer.h"
#include "sbml/rate_law_text.h"
#include "sbml/sbml_ids.h"
#include "sbml/sbml_units.h"
#include "sbml/user_formula_text.h"

namespace plexa::sbml {
namespace {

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
    auto found = std::find_if(counted.begin(), counted.end(), [&](const auto& entry) { return entry.first == metabolite; });
    if (found == counted.end()) {
      counted.emplace_back(metabolite, 1);
    } else {
      ++found->second;
    }
  }
  return counted;
}

class Exporter {
 public:
  Exporter(const ModelDocument& document, ::Model& target) : model_(document.model), target_(target) {}

  // Fills the target; false with the reason in failure.
  bool Fill(std::string& failure) {
    target_.setId("model");
    target_.setName(model_.title);
    AddCompartments();
    AddSpecies();
    for (int32_t s = 0; s < model_.stepCount; ++s) {
      if (!AddReaction(model_.steps[s], failure)) return false;
    }
    return true;
  }

 private:
  void AddCompartments() {
    compartmentIds_.reserve(model_.compartmentCount);
    for (int32_t c = 0; c < model_.compartmentCount; ++c) {
      const Compartment& record = model_.compartments[c];
      ::Compartment* compartment = target_.createCompartment();
      compartmentIds_.push_back(ids_.Make(record.name));
      compartment->setId(compartmentIds_.back());
      compartment->setName(record.name);
      compartment->setSpatialDimensions(3.0);
      compartment->setSize(record.volume);
      compartment->setConstant(true);
    }
  }

  void AddSpecies() {
    speciesIds_.reserve(model_.metaboliteCount);
    for (int32_t m = 0; m < model_.metaboliteCount; ++m) {
      const Metabolite& record = model_.metabolites[m];
      ::Species* species = target_.createSpecies();
      speciesIds_.push_back(ids_.Make(record.name));
      species->setId(speciesIds_.back());
      species->setName(record.name);
      species->setCompartment(compartmentIds_[record.compartment]);
      species->setInitialConcentration(record.concentration);
      species->setHasOnlySubstanceUnits(false);
      const bool keeps = KeepsItsAmount(record.type);
      species->setBoundaryCondition(keeps);
      species->setConstant(keeps);
    }
  }

  StepOperands::Metabolite Operand(int32_t metabolite) const {
    return {speciesIds_[metabolite], compartmentIds_[model_.metabolites[metabolite].compartment]};
  }

  std::vector<StepOperands::Metabolite> Operands(std::span<const int32_t> list, int32_t count) const {
    std::vector<StepOperands::Metabolite> operands;
    for (int32_t i = 0; i < count; ++i) operands.push_back(Operand(list[i]));
    return operands;
  }

  bool AddReaction(const Step& step, std::string& failure) {
    ::Reaction* reaction = target_.createReaction();
    reaction->setId(ids_.Make(step.name));
    reaction->setName(step.name);
    reaction->setReversible(step.reversible != 0);
    const std::span<const int32_t> substrates(step.substrates.data(), step.substrateCount);
    const std::span<const int32_t> products(step.products.data(), step.productCount);
    for (const auto& [metabolite, count] : Counted(substrates)) {
      ::SpeciesReference* reference = reaction->createReactant();
      reference->setSpecies(speciesIds_[metabolite]);
      reference->setStoichiometry(count);
      reference->setConstant(true);
    }
    for (const auto& [metabolite, count] : Counted(products)) {
      ::SpeciesReference* reference = reaction->createProduct();
      reference->setSpecies(speciesIds_[metabolite]);
      reference->setStoichiometry(count);
      reference->setConstant(true);
    }
    for (const auto& [metabolite, count] : Counted({step.modifiers.data(), static_cast<std::size_t>(step.modifierCount)})) {
      reaction->createModifier()->setSpecies(speciesIds_[metabolite]);
    }
    return AddKineticLaw(step, *reaction, failure);
  }

  bool AddKineticLaw(const Step& step, ::Reaction& reaction, std::string& failure) {
    const KineticType* type = step.kineticType;
    StepOperands operands{Operands(step.substrates, step.substrateCount), Operands(step.products, step.productCount),
                          Operands(step.modifiers, step.modifierCount), {}};
    ::KineticLaw* law = reaction.createKineticLaw();
    IdentifierMaker localIds;
    for (int32_t i = 0; i < step.parameterCount; ++i) {
      const bool named = type != nullptr && i < static_cast<int32_t>(type->parameterNames.size());
      const std::string name = named ? type->parameterNames[i] : "k" + std::to_string(i + 1);
      ::LocalParameter* parameter = law->createLocalParameter();
      operands.parameters.push_back(localIds.MakeInside(name, ids_));
      parameter->setId(operands.parameters.back());
      parameter->setName(name);
      parameter->setValue(step.parameters[i]);
    }
    std::optional<std::string> formula;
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
    std::unique_ptr<::ASTNode> math(::SBML_parseL3Formula(formula->c_str()));
    if (math == nullptr) {
      failure = "the rate law of step " + step.name + " did not parse as SBML math: " + *formula;
      return false;
    }
    law->setMath(math.get());
    return true;
  }

  const Model& model_;
  ::Model& target_;
  IdentifierMaker ids_;
  std::vector<std::string> compartmentIds_;
  std::vector<std::string> speciesIds_;
};

}  // namespace

std::unique_ptr<::SBMLDocument> ExportSbml(const ModelDocument& document, std::string& failure) {
  auto sbml = std::make_unique<::SBMLDocument>(kLevel, kVersion);
  ::Model* model = sbml->createModel();
  if (!Exporter(document, *model).Fill(failure)) return nullptr;
  AddModelUnits(document.settings, *model);
  return sbml;
}

bool SaveSbml(const ModelDocument& document, const std::string& path, std::string& failure) {
  std::unique_ptr<::SBMLDocument> sbml = ExportSbml(document, failure);
  if (sbml == nullptr) return false;
  ::SBMLWriter writer;
  std::unique_ptr<char, decltype(&std::free)> text(writer.writeSBMLToString(sbml.get()), &std::free);
  if (text == nullptr) {
    failure = "the SBML document could not be written";
    return false;
  }
  ReplacingFileWriter file(path);
  if (!file.Open()) {
    failure = std::strerror(file.ErrorNumber());
    return false;
  }
  OutputBuffer out(file.File());
  out.Text(text.get());
  if (!out.Flush()) {
    failure = std::strerror(out.ErrorNumber() != 0 ? out.ErrorNumber() : EIO);
    return false;
  }
  if (!file.Commit()) {
    failure = std::strerror(file.ErrorNumber());
    return false;
  }
  return true;
}

}  // namespace plexa::sbml
