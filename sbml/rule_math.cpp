/*
 * Compiles SBML math into the postfix code of an Expression. MathTranslator walks the tree depth
 * first, emitting the operands of a node before its operation, and expands calls of function
 * definitions as it meets them. Identifiers go through the caller's SymbolOf, which may answer
 * with a symbol, a number or a refusal. Whatever cannot be expressed throws Untranslatable from
 * any depth, and TranslateMath turns that into the returned text, so no half-built expression
 * leaves it.
 */
#include "sbml/rule_math.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>

#include <memory>

#include "sbml/function_call.h"
#include "sbml/sbml_model_index.h"

namespace plexa::sbml {
namespace {

// Carries the reason up through the recursion; what is phrased to follow "whose math".
struct Untranslatable {
  std::string what;
};

// Functions that Term accepts with exactly one argument. Minus, root and logarithm are missing
// because their meaning depends on the number of arguments, and Term handles them itself.
std::optional<Operation> UnaryFunction(::ASTNodeType_t type) {
  switch (type) {
    case AST_FUNCTION_ABS: return Operation::Abs;
    case AST_FUNCTION_CEILING: return Operation::Ceiling;
    case AST_FUNCTION_FLOOR: return Operation::Floor;
    case AST_FUNCTION_FACTORIAL: return Operation::Factorial;
    case AST_FUNCTION_EXP: return Operation::Exp;
    case AST_FUNCTION_LN: return Operation::Ln;
    case AST_FUNCTION_SIN: return Operation::Sin;
    case AST_FUNCTION_COS: return Operation::Cos;
    case AST_FUNCTION_TAN: return Operation::Tan;
    case AST_FUNCTION_SEC: return Operation::Sec;
    case AST_FUNCTION_CSC: return Operation::Csc;
    case AST_FUNCTION_COT: return Operation::Cot;
    case AST_FUNCTION_SINH: return Operation::Sinh;
    case AST_FUNCTION_COSH: return Operation::Cosh;
    case AST_FUNCTION_TANH: return Operation::Tanh;
    case AST_FUNCTION_SECH: return Operation::Sech;
    case AST_FUNCTION_CSCH: return Operation::Csch;
    case AST_FUNCTION_COTH: return Operation::Coth;
    case AST_FUNCTION_ARCSIN: return Operation::ArcSin;
    case AST_FUNCTION_ARCCOS: return Operation::ArcCos;
    case AST_FUNCTION_ARCTAN: return Operation::ArcTan;
    case AST_FUNCTION_ARCSEC: return Operation::ArcSec;
    case AST_FUNCTION_ARCCSC: return Operation::ArcCsc;
    case AST_FUNCTION_ARCCOT: return Operation::ArcCot;
    case AST_FUNCTION_ARCSINH: return Operation::ArcSinh;
    case AST_FUNCTION_ARCCOSH: return Operation::ArcCosh;
    case AST_FUNCTION_ARCTANH: return Operation::ArcTanh;
    case AST_FUNCTION_ARCSECH: return Operation::ArcSech;
    case AST_FUNCTION_ARCCSCH: return Operation::ArcCsch;
    case AST_FUNCTION_ARCCOTH: return Operation::ArcCoth;
    case AST_LOGICAL_NOT: return Operation::Not;
    default: return std::nullopt;
  }
}

// Operations that Term accepts with exactly two arguments. Not-equal is here and not among the
// other relations, since it does not chain.
std::optional<Operation> BinaryOperation(::ASTNodeType_t type) {
  switch (type) {
    case AST_DIVIDE: return Operation::Quotient;
    case AST_POWER:
    case AST_FUNCTION_POWER: return Operation::Power;
    case AST_RELATIONAL_NEQ: return Operation::NotEqual;
    case AST_LOGICAL_IMPLIES: return Operation::Implies;
    case AST_FUNCTION_REM: return Operation::Remainder;
    case AST_FUNCTION_QUOTIENT: return Operation::IntegerQuotient;
    default: return std::nullopt;
  }
}

// Operations whose argument count travels with the instruction, so a chain such as a < b < c
// becomes a single Less with three operands.
std::optional<Operation> ManyOperation(::ASTNodeType_t type) {
  switch (type) {
    case AST_PLUS: return Operation::Sum;
    case AST_TIMES: return Operation::Product;
    case AST_FUNCTION_MAX: return Operation::Maximum;
    case AST_FUNCTION_MIN: return Operation::Minimum;
    case AST_LOGICAL_AND: return Operation::And;
    case AST_LOGICAL_OR: return Operation::Or;
    case AST_LOGICAL_XOR: return Operation::Xor;
    case AST_RELATIONAL_EQ: return Operation::Equal;
    case AST_RELATIONAL_LT: return Operation::Less;
    case AST_RELATIONAL_GT: return Operation::Greater;
    case AST_RELATIONAL_LEQ: return Operation::LessEqual;
    case AST_RELATIONAL_GEQ: return Operation::GreaterEqual;
    case AST_FUNCTION_PIECEWISE: return Operation::Piecewise;
    default: return std::nullopt;
  }
}

// The element as the refusal names it.
std::string Element(const ::ASTNode& node) {
  switch (node.getType()) {
    case AST_FUNCTION_DELAY: return "the csymbol delay";
    case AST_FUNCTION_RATE_OF: return "the csymbol rateOf";
    case AST_LAMBDA: return "a lambda";
    default: break;
  }
  // An element without a name of its own is reported by its numeric type, so the refusal still
  // tells which kind it was.
  const char* name = node.getName();
  if (name != nullptr) return std::string("<") + name + "/>";
  return fmt::format("the MathML element of type {}", static_cast<int>(node.getType()));
}

class MathTranslator {
 public:
  MathTranslator(const SbmlModelIndex& model, const SymbolOf& symbolOf) : model_(model), symbolOf_(symbolOf) {}

  // Good for one call: the expression is moved out, and the counters are not restored after a
  // throw.
  Expression Translate(const ::ASTNode& math) {
    Node(math);
    return std::move(expression_);
  }

 private:
  void Node(const ::ASTNode& node) {
    // Bounds the recursion (nested math and the bodies of nested calls)
    // well inside the stack.
    if (++depth_ > kMostDepth) throw Untranslatable{fmt::format("nests more than {} deep", kMostDepth)};
    // Function definitions that call each other grow the math exponentially
    // with the depth of their calls.
    if (expression_.Code().size() >= kMostInstructions) {
      throw Untranslatable{fmt::format("expands to more than {} operations", kMostInstructions)};
    }
    Term(node);
    --depth_;
  }

  // Left to right, since the order of the operands in the code is the order of the arguments: a /
  // b must emit a first.
  void Operands(const ::ASTNode& node) {
    for (unsigned i = 0; i < node.getNumChildren(); ++i) Node(*node.getChild(i));
  }

  int32_t Count(const ::ASTNode& node) const { return static_cast<int32_t>(node.getNumChildren()); }

  // The count goes into the message, with the plural chosen by it: "with 1 argument instead of 2",
  // "with 3 arguments instead of 2".
  void Exactly(const ::ASTNode& node, int32_t count) const {
    if (Count(node) != count) {
      throw Untranslatable{fmt::format("has {} with {} argument{} instead of {}", Element(node), Count(node),
                                       Count(node) == 1 ? "" : "s", count)};
    }
  }

  void Term(const ::ASTNode& node) {
    const ::ASTNodeType_t type = node.getType();
    // Pi, e and avogadro become plain constants here, so an export writes them as numbers and no
    // longer by name.
    if (node.isNumber() || type == AST_CONSTANT_PI || type == AST_CONSTANT_E || type == AST_NAME_AVOGADRO) {
      return expression_.PushConstant(node.getValue());
    }
    // Logical values are held as the numbers 1 and 0.
    if (type == AST_CONSTANT_TRUE || type == AST_CONSTANT_FALSE) {
      return expression_.PushConstant(type == AST_CONSTANT_TRUE ? 1 : 0);
    }
    if (type == AST_NAME_TIME) return expression_.PushSymbol({SymbolKind::Time, 0});
    if (type == AST_NAME) return Name(node.getName() != nullptr ? node.getName() : "");
    if (type == AST_FUNCTION) return Call(node);
    if (type == AST_MINUS) {
      // One argument is a negation and two a subtraction; any other count is refused by Exactly.
      if (Count(node) == 1) return Applied(node, Operation::Negate);
      Exactly(node, 2);
      return Applied(node, Operation::Difference);
    }
    if (type == AST_FUNCTION_ROOT) return Root(node);
    if (type == AST_FUNCTION_LOG) return Logarithm(node);
    if (const auto unary = UnaryFunction(type)) {
      Exactly(node, 1);
      return Applied(node, *unary);
    }
    if (const auto binary = BinaryOperation(type)) {
      Exactly(node, 2);
      return Applied(node, *binary);
    }
    if (const auto many = ManyOperation(type)) {
      // The comparison relies on the order of the Operation enumerators: the relations from Equal
      // to GreaterEqual must stay together, as one placed between them would fall under this test
      // as well. A relation with a single argument passes. The remaining operations, such as a
      // sum, may have no arguments at all.
      const bool needsOne = *many == Operation::Maximum || *many == Operation::Minimum ||
                            (*many >= Operation::Equal && *many <= Operation::GreaterEqual);
      if (needsOne && Count(node) == 0) throw Untranslatable{"has " + Element(node) + " without arguments"};
      return Applied(node, *many);
    }
    // What reaches this point matched none of the cases above, among them lambda, delay and
    // rateOf.
    throw Untranslatable{"uses " + Element(node)};
  }

  void Applied(const ::ASTNode& node, Operation operation) {
    // Only these two are merged with their children; a nested maximum, for instance, keeps its own
    // instruction.
    if (operation == Operation::Sum || operation == Operation::Product) return Flattened(node, operation);
    Operands(node);
    expression_.Apply(operation, Count(node));
  }

  // A sum of sums or a product of products is one sum or product of all
  // their operands, as libSBML writes and reads it, so that an export reads
  // back as the same expression.
  void Flattened(const ::ASTNode& node, Operation operation) {
    int32_t operands = 0;
    for (unsigned i = 0; i < node.getNumChildren(); ++i) {
      Node(*node.getChild(i));
      // In postfix code the last instruction is the root of the operand just emitted. It is copied
      // because its argument is still needed after Unapply has changed the code.
      const Instruction last = expression_.Code().back();
      // For (a + b) + c the first operand emits a, b, Sum 2; the Sum is taken back and counts 2, c
      // adds 1, and one Sum 3 is applied. A species held as an amount is itself a product with its
      // volume, so 2 * S becomes one product of three operands.
      if (last.operation == operation) {
        expression_.Unapply();
        operands += last.argument;
      } else {
        ++operands;
      }
    }
    expression_.Apply(operation, operands);
  }

  // A root without a degree is the square root.
  void Root(const ::ASTNode& node) {
    // The degree precedes the radicand, so the implied 2 is pushed before the operand is emitted.
    // Both forms end as Root with two operands, and an export therefore writes the degree out.
    if (Count(node) == 1) expression_.PushConstant(2);
    if (Count(node) != 1) Exactly(node, 2);
    Operands(node);
    expression_.Apply(Operation::Root, 2);
  }

  // A logarithm without a base is log10.
  void Logarithm(const ::ASTNode& node) {
    // Log10 keeps its own operation instead of a pushed base of 10, so a logarithm without a base
    // is exported without one. With two arguments the base comes first.
    if (Count(node) == 1) return Applied(node, Operation::Log10);
    Exactly(node, 2);
    Applied(node, Operation::LogBase);
  }

  // A species stands for its concentration, or its amount where it has
  // only substance units.
  void Name(const std::string& id) {
    // The concentration is pushed first; for a species counted in substance units the volume
    // follows and Product joins them, giving the amount, for example 3 * 2 = 6 at concentration 3
    // in a volume of 2.
    PushSymbol(id);
    const ::Species* species = model_.Species(id);
    if (species == nullptr || !species->getHasOnlySubstanceUnits()) return;
    PushSymbol(species->getCompartment());
    expression_.Apply(Operation::Product, 2);
  }

  void PushSymbol(const std::string& id) {
    // The three possible answers end differently: a refusal stops the translation, a number is
    // stored as a constant, and a symbol is stored by reference to the model.
    const auto symbol = symbolOf_(id);
    if (const auto* stop = std::get_if<std::string>(&symbol)) throw Untranslatable{*stop};
    if (const auto* number = std::get_if<double>(&symbol)) return expression_.PushConstant(*number);
    expression_.PushSymbol(std::get<Symbol>(symbol));
  }

  // A call of a function definition, with its arguments put in place of its
  // bound variables.
  void Call(const ::ASTNode& node) {
    const std::string name = node.getName() != nullptr ? node.getName() : "";
    const ::FunctionDefinition* function = model_.Function(name);
    if (function == nullptr || function->getBody() == nullptr) throw Untranslatable{"uses the undefined function " + name};
    // The order of the tests matters little, as either one ends the translation: a wrong number of
    // arguments, or the 101st call nested inside others. A function that calls itself ends here
    // unless the limit in Node is reached first.
    if (function->getNumArguments() != node.getNumChildren() || ++callDepth_ > kMaxCallDepth) {
      throw Untranslatable{"uses the function " + name + " in a way it cannot be expanded"};
    }
    // The expansion is translated like any other math, so an argument used twice in the body is
    // emitted twice: f(3) with the body x * x gives 3, 3, Product 2.
    Node(*ExpandedCall(*function, node));
    --callDepth_;
  }

  // Both references are borrowed and must outlive the translator, which TranslateMath ensures by
  // using it within one statement.
  const SbmlModelIndex& model_;
  const SymbolOf& symbolOf_;
  Expression expression_;
  // Function definitions that call each other in a circle never end.
  static constexpr int kMaxCallDepth = 100;
  // Counts the calls being expanded at this moment, not the calls made: it falls again once a body
  // is finished, so 200 calls side by side are accepted.
  int callDepth_ = 0;
  static constexpr int kMostDepth = 2000;
  static constexpr std::size_t kMostInstructions = 100000;
  int depth_ = 0;
};

}  // namespace

// Each call starts a fresh translator, so the limits apply to one piece of math at a time.
// Exceptions other than Untranslatable pass through to the caller.
std::variant<Expression, std::string> TranslateMath(const ::ASTNode& math, const SbmlModelIndex& model,
                                                    const SymbolOf& symbolOf) {
  try {
    return MathTranslator(model, symbolOf).Translate(math);
  } catch (const Untranslatable& stop) {
    return stop.what;
  }
}

}  // namespace plexa::sbml
