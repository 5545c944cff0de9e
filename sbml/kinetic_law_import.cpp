#include "sbml/kinetic_law_import.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "sbml/function_call.h"
#include "sbml/sbml_model_index.h"

namespace plexa::sbml {
namespace {

// Signals a construct the formula language lacks.
struct Untranslatable {
  std::string what;
};

// Whether the model file's "%le" form of value reads back as value.
bool SurvivesTheFile(double value) {
  char text[32];
  // "%e" keeps seven significant digits: 0.5 reads back equal, 1.0 / 3 does not. NaN compares
  // unequal to itself and so fails too.
  std::snprintf(text, sizeof text, "%e", value);
  return std::strtod(text, nullptr) == value;
}

class LawTranslator {
 public:
  LawTranslator(const ::KineticLaw& law, const SbmlModelIndex& model, ReactionSpecies& species)
      : law_(law), model_(model), species_(species) {}

  TranslatedLaw Translate() {
    Emit(FormulaNode{{token::Root, token::Unset}, -1, ""});
    Expression(*law_.getMath());
    result_.description = Description();
    return std::move(result_);
  }

 private:
  void Emit(FormulaNode node) {
    // Function definitions that call each other grow the law exponentially
    // with the depth of their calls.
    if (result_.nodes.size() >= kMostFormulaTokens) {
      throw Untranslatable{fmt::format("expands to more than {} formula tokens", kMostFormulaTokens)};
    }
    result_.nodes.push_back(std::move(node));
  }
  void Operator(char subtype) { Emit(FormulaNode{{token::Operator, subtype}, -1, ""}); }
  void Function(char subtype) { Emit(FormulaNode{{token::Function, subtype}, -1, ""}); }
  void Operand(char kind, int32_t index, std::string name) {
    Emit(FormulaNode{{kind, token::Unset}, index, std::move(name)});
  }

  void Number(double value) {
    // Each such number takes a fresh name, even when a value repeats, so the formula text shows
    // c(1) and not the value.
    if (!SurvivesTheFile(value)) return Parameter(fmt::format("c({})", ++constantCount_), value);
    FormulaNode node{{token::Number, token::Unset}, -1, ""};
    node.value = value;
    Emit(std::move(node));
  }

  // The step parameter named name, added with value on first use.
  void Parameter(const std::string& name, double value) {
    auto& names = result_.parameterNames;
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
      names.push_back(name);
      result_.parameterValues.push_back(value);
      // push_back may have moved the storage, so the iterator is taken anew before the index is
      // computed from it.
      found = names.end() - 1;
    }
    Operand(token::Parameter, static_cast<int32_t>(found - names.begin()), name);
  }

  // Expression can leave its tokens without outer brackets, so a subtree that stands beside an
  // operator or after a function passes through here; that keeps the tree's grouping in the flat
  // list.
  void Grouped(const ::ASTNode& node) {
    Operator('(');
    Expression(node);
    Operator(')');
  }

  // An operator over its operands, at least the number it needs; empty
  // sums and products are their units.
  void Chain(const ::ASTNode& node, char subtype, unsigned least = 2) {
    if (node.getNumChildren() == 0 && (subtype == '+' || subtype == '*')) return Number(subtype == '+' ? 0 : 1);
    if (node.getNumChildren() < least) throw Untranslatable{"has " + Element(node) + " with too few operands"};
    for (unsigned i = 0; i < node.getNumChildren(); ++i) {
      if (i > 0) Operator(subtype);
      const ::ASTNode& operand = *node.getChild(i);
      // libSBML may hold a long sum or product as a tree of pairs leaning
      // left; "(a * b) * c" reads as "a * b * c" from the left, and without
      // the parentheses each pair adds no nesting to the formula.
      if (i == 0 && operand.getType() == node.getType() && operand.getNumChildren() >= 2 && subtype != '^') {
        if (++depth_ > kMostDepth) throw Untranslatable{fmt::format("nests more than {} deep", kMostDepth)};
        Chain(operand, subtype);
        --depth_;
        continue;
      }
      Grouped(operand);
    }
  }

  void Applied(char function, const ::ASTNode& operand) {
    Function(function);
    Grouped(operand);
  }

  // A function of exactly one argument.
  void Unary(char function, const ::ASTNode& node) {
    if (node.getNumChildren() != 1) throw Untranslatable{"has " + Element(node) + " without exactly one argument"};
    Applied(function, *node.getChild(0));
  }

  // The MathML element or csymbol of node, as the user wrote it or SBML
  // defines it.
  static std::string Element(const ::ASTNode& node) {
    switch (node.getType()) {
      case AST_NAME_TIME:
        return "the csymbol time";
      case AST_NAME_AVOGADRO:
        return "the csymbol avogadro";
      case AST_FUNCTION_DELAY:
        return "the csymbol delay";
      case AST_FUNCTION_RATE_OF:
        return "the csymbol rateOf";
      case AST_LAMBDA:
        return "a lambda";
      case AST_FUNCTION_PIECEWISE:
        return "piecewise";
      default:
        break;
    }
    const char* name = node.getName();
    if (name == nullptr && node.isOperator()) {
      const char op = node.getCharacter();
      const char* names[] = {"plus", "minus", "times", "divide", "power"};
      const char ops[] = {'+', '-', '*', '/', '^'};
      for (int i = 0; i < 5; ++i) {
        if (ops[i] == op) return std::string("<") + names[i] + "/>";
      }
    }
    if (name != nullptr && !node.isName()) return std::string("<") + name + "/>";
    if (name != nullptr) return name;
    return fmt::format("the MathML element of type {}", static_cast<int>(node.getType()));
  }

  void Expression(const ::ASTNode& node) {
    if (++depth_ > kMostDepth) throw Untranslatable{fmt::format("nests more than {} deep", kMostDepth)};
    Term(node);
    --depth_;
  }

  void Term(const ::ASTNode& node) {
    switch (node.getType()) {
      case AST_INTEGER:
      case AST_REAL:
      case AST_REAL_E:
      case AST_RATIONAL:
        return Number(node.getValue());
      case AST_NAME:
        return Name(node.getName());
      case AST_PLUS:
        return Chain(node, '+', 1);
      case AST_TIMES:
        return Chain(node, '*', 1);
      case AST_MINUS:
        if (node.getNumChildren() == 1) return Applied('-', *node.getChild(0));
        return Chain(node, '-');
      case AST_DIVIDE:
        return Chain(node, '/');
      case AST_POWER:
      case AST_FUNCTION_POWER:
        return Chain(node, '^');
      case AST_CONSTANT_PI:
        return Number(3.14159265358979323846);
      case AST_CONSTANT_E:
        return Number(2.71828182845904523536);
      case AST_FUNCTION_EXP:
        return Unary('e', node);
      case AST_FUNCTION_LN:
        return Unary('l', node);
      case AST_FUNCTION_SIN:
        return Unary('S', node);
      case AST_FUNCTION_COS:
        return Unary('C', node);
      case AST_FUNCTION_LOG:
        return Logarithm(node);
      case AST_FUNCTION_ROOT:
        return SquareRoot(node);
      case AST_FUNCTION:
        return Call(node);
      default:
        throw Untranslatable{"uses " + Element(node)};
    }
  }

  // log10 as it is; another base b as ln(x) / ln(b).
  void Logarithm(const ::ASTNode& node) {
    if (node.getNumChildren() == 1) return Applied('L', *node.getChild(0));
    if (node.getNumChildren() != 2) throw Untranslatable{"has <log/> without an argument"};
    const ::ASTNode& base = *node.getChild(0);
    if (base.isNumber() && base.getValue() == 10) return Applied('L', *node.getChild(1));
    Applied('l', *node.getChild(1));
    Operator('/');
    Applied('l', base);
  }

  void SquareRoot(const ::ASTNode& node) {
    if (node.getNumChildren() == 0 || node.getNumChildren() > 2) {
      throw Untranslatable{"has <root/> without exactly one argument"};
    }
    const bool square = node.getNumChildren() == 1 ||
                        (node.getChild(0)->isNumber() && node.getChild(0)->getValue() == 2);
    if (!square) throw Untranslatable{"uses a root other than the square root"};
    Grouped(*node.getChild(node.getNumChildren() - 1));
    Operator('^');
    Number(0.5);
  }

  // A call of a function definition, with its arguments put in place of
  // its bound variables.
  void Call(const ::ASTNode& node) {
    const std::string name = node.getName() != nullptr ? node.getName() : "";
    const ::FunctionDefinition* function = model_.Function(name);
    if (function == nullptr || function->getBody() == nullptr) {
      throw Untranslatable{"uses the undefined function " + name};
    }
    if (function->getNumArguments() != node.getNumChildren() || ++callDepth_ > kMaxCallDepth) {
      throw Untranslatable{"uses the function " + name + " in a way it cannot be expanded"};
    }
    Expression(*ExpandedCall(*function, node));
    --callDepth_;
  }

  void Name(const std::string& name) {
    // A local parameter that shadows a global one gets a name of its own, so
    // that the global's name means the global in every step.
    if (const ::LocalParameter* local = law_.getLocalParameter(name)) {
      return Parameter(model_.Parameter(name) != nullptr ? name + "(local)" : name, local->getValue());
    }
    if (const ::Parameter* global = model_.Parameter(name)) {
      if (!global->getConstant()) throw Untranslatable{"uses the parameter " + name + ", which is not constant"};
      return Parameter(name, global->getValue());
    }
    if (const ::Compartment* compartment = model_.Compartment(name)) return Volume(*compartment);
    if (const ::Species* species = model_.Species(name)) return Species(*species);
    throw Untranslatable{"uses the symbol " + name + ", which names no parameter, compartment or species"};
  }

  // Each compartment's volume is one parameter, named by its order of first
  // use so that the laws of copies in other compartments read alike.
  void Volume(const ::Compartment& compartment) {
    auto [found, added] = volumeNames_.emplace(compartment.getId(), "");
    // The new entry is already counted in the size, so the first compartment becomes V(1).
    if (added) found->second = fmt::format("V({})", volumeNames_.size());
    Parameter(found->second, compartment.isSetSize() ? compartment.getSize() : 1.0);
  }

  void Species(const ::Species& species) {
    if (species.getHasOnlySubstanceUnits()) return Amount(species.getId());
    Operator('(');
    Amount(species.getId());
    Operator('/');
    const ::Compartment* compartment = model_.Compartment(species.getCompartment());
    if (compartment == nullptr) throw Untranslatable{"uses the species " + species.getId() + " of no compartment"};
    Volume(*compartment);
    Operator(')');
  }

  // The amount token of a species: its first place among the substrates,
  // else the products, else the modifiers, where it is added if missing.
  void Amount(const std::string& id) {
    const auto place = [&id](const std::vector<std::string>& list) {
      return static_cast<int32_t>(std::find(list.begin(), list.end(), id) - list.begin());
    };
    // A species that is both substrate and product reads as the substrate. Indexes count from 0
    // and names from 1: the second substrate gets index 1 and the name S2.
    if (const int32_t s = place(species_.substrates); s < static_cast<int32_t>(species_.substrates.size())) {
      return Operand(token::Substrate, s, fmt::format("S{}", s + 1));
    }
    if (const int32_t p = place(species_.products); p < static_cast<int32_t>(species_.products.size())) {
      return Operand(token::Product, p, fmt::format("P{}", p + 1));
    }
    const int32_t m = place(species_.modifiers);
    // This grows the caller's list, so a later use of the same species finds it at the same index.
    if (m == static_cast<int32_t>(species_.modifiers.size())) species_.modifiers.push_back(id);
    Operand(token::Modifier, m, fmt::format("M{}", m + 1));
  }

  // The formula as text, the way the type is told apart from others.
  std::string Description() const {
    std::string text;
    for (std::size_t i = 1; i < result_.nodes.size(); ++i) {
      const FormulaNode& node = result_.nodes[i];
      switch (node.kind) {
        case token::Number:
          text += fmt::format("{}", node.value);
          break;
        case token::Function:
          text += FunctionName(node.subtype);
          break;
        case token::Operator:
          text += node.subtype;
          break;
        default:
          text += node.name;
      }
    }
    return text;
  }

  static std::string FunctionName(char subtype) {
    switch (subtype) {
      case 'e':
        return "exp";
      case 'l':
        return "ln";
      case 'L':
        return "log";
      case 'S':
        return "sin";
      case 'C':
        return "cos";
      default:
        return std::string(1, subtype);
    }
  }

  const ::KineticLaw& law_;
  const SbmlModelIndex& model_;
  ReactionSpecies& species_;
  TranslatedLaw result_;
  std::map<std::string, std::string> volumeNames_;
  int constantCount_ = 0;
  // Function definitions that call each other in a circle never end.
  static constexpr int kMaxCallDepth = 100;
  int callDepth_ = 0;
  // Bounds the recursion of the translation (nested math and the bodies of
  // nested calls) well inside the stack.
  static constexpr int kMostDepth = 2000;
  int depth_ = 0;
};

}  // namespace

std::variant<TranslatedLaw, std::string> TranslateKineticLaw(const ::KineticLaw& law, const SbmlModelIndex& model,
                                                              ReactionSpecies& species) {
  if (law.getMath() == nullptr) return std::string("has no math");
  try {
    return LawTranslator(law, model, species).Translate();
  } catch (const Untranslatable& stop) {
    return stop.what;
  }
}

}  // namespace plexa::sbml
