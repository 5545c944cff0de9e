/*
 * Computes the rate of an SBML reaction by walking libSBML's syntax tree of its kinetic law in
 * long double. The constructor fills a table of values by id, Rate lays the law's local parameters
 * over a copy of it, and Value recurses through the tree with that table. A name or element it
 * does not know throws, so an unexpected construct fails the test instead of yielding a wrong
 * number.
 */
#pragma once

#include <sbml/SBMLTypes.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace plexa::testing {

// Evaluates the math of an SBML kinetic law at the initial state, written
// for the tests independently of the exporter: species are their initial
// concentrations, compartments their sizes, and the law's local parameters
// shadow the model's names.
class SbmlMathEvaluator {
 public:
  // Global parameters are not entered, so a law that refers to one ends in the "unknown name"
  // exception.
  explicit SbmlMathEvaluator(const ::Model& model) {
    for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
      values_[model.getCompartment(i)->getId()] = model.getCompartment(i)->getSize();
    }
    for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
      values_[model.getSpecies(i)->getId()] = model.getSpecies(i)->getInitialConcentration();
    }
  }

  long double Rate(const ::Reaction& reaction) const {
    const ::KineticLaw* law = reaction.getKineticLaw();
    if (law == nullptr || law->getMath() == nullptr) throw std::runtime_error("no kinetic law");
    // The copy keeps one reaction's local parameters out of the next reaction's evaluation.
    std::map<std::string, long double> values = values_;
    for (unsigned i = 0; i < law->getNumLocalParameters(); ++i) {
      values[law->getLocalParameter(i)->getId()] = law->getLocalParameter(i)->getValue();
    }
    return Value(*law->getMath(), values);
  }

 private:
  static long double Value(const ::ASTNode& node, const std::map<std::string, long double>& values) {
    const auto child = [&](unsigned i) { return Value(*node.getChild(i), values); };
    switch (node.getType()) {
      case AST_INTEGER:
        return node.getInteger();
      case AST_REAL:
      case AST_REAL_E:
      case AST_RATIONAL:
        // libSBML works out the value for all three forms, so a rational 1/4 arrives as 0.25.
        return node.getReal();
      case AST_NAME: {
        const auto found = values.find(node.getName());
        if (found == values.end()) throw std::runtime_error(std::string("unknown name ") + node.getName());
        return found->second;
      }
      case AST_PLUS: {
        long double sum = 0;
        for (unsigned i = 0; i < node.getNumChildren(); ++i) sum += child(i);
        return sum;
      }
      case AST_MINUS:
        // The same element serves as negation with one operand and as subtraction with two.
        return node.getNumChildren() == 1 ? -child(0) : child(0) - child(1);
      case AST_TIMES: {
        long double product = 1;
        for (unsigned i = 0; i < node.getNumChildren(); ++i) product *= child(i);
        return product;
      }
      case AST_DIVIDE:
        return child(0) / child(1);
      case AST_POWER:
      case AST_FUNCTION_POWER:
        return std::pow(child(0), child(1));
      case AST_FUNCTION_EXP:
        return std::exp(child(0));
      case AST_FUNCTION_LN:
        return std::log(child(0));
      case AST_FUNCTION_LOG:
        // With two children the first is the base: base 2 and argument 8 give log(8) / log(2) = 3.
        // A single child means base 10.
        return node.getNumChildren() == 2 ? std::log(child(1)) / std::log(child(0)) : std::log10(child(0));
      case AST_FUNCTION_SIN:
        return std::sin(child(0));
      case AST_FUNCTION_COS:
        return std::cos(child(0));
      default:
        throw std::runtime_error(std::string("unexpected math element ") + node.getName());
    }
  }

  std::map<std::string, long double> values_;
};

}  // namespace plexa::testing
