#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plexa {

// What an expression's operand names in the model: a metabolite's
// concentration, a compartment's volume, a model parameter (an entry of the
// model's rule records, model/rules.h), or the time.
enum class SymbolKind : uint8_t { Concentration, Volume, Parameter, Time };

struct Symbol {
  SymbolKind kind = SymbolKind::Time;
  // The metabolite, compartment or parameter index; 0 for the time.
  int32_t index = 0;
  friend bool operator==(const Symbol&, const Symbol&) = default;
};

// The operations of an expression. Truth values are 1 and 0; a condition is
// true where its value is not 0. Every operation takes the count of operands
// the table in expression.cpp gives it (n-ary ones any count they allow).
enum class Operation : uint8_t {
  Constant,  // pushes constant(argument)
  Load,      // pushes the value of symbol(argument)
  // n-ary
  Sum, Product, Maximum, Minimum, And, Or, Xor,
  Equal, Less, Greater, LessEqual, GreaterEqual,  // chained: a < b < c
  // Piecewise over v1 c1 v2 c2 ... [otherwise]: the first vi whose ci holds,
  // else otherwise, else NaN.
  Piecewise,
  // binary
  Difference, Quotient, Power, NotEqual, Implies, Root,  // Root(n, x) = x^(1/n)
  LogBase,                                               // LogBase(b, x) = ln x / ln b
  Remainder,                                             // fmod
  IntegerQuotient,                                       // trunc(a / b)
  // unary
  Negate, Not, Exp, Ln, Log10, Abs, Floor, Ceiling, Factorial,
  Sin, Cos, Tan, Sec, Csc, Cot, Sinh, Cosh, Tanh, Sech, Csch, Coth,
  ArcSin, ArcCos, ArcTan, ArcSec, ArcCsc, ArcCot, ArcSinh, ArcCosh, ArcTanh, ArcSech, ArcCsch, ArcCoth,
};

struct Instruction {
  Operation operation;
  // The constant's or symbol's position, or the operand count.
  int32_t argument;
};

// The name of an operation as MathML spells it ("plus", "arcsinh"), for
// text and for the SBML writer.
const char* OperationName(Operation operation);

// A formula over the model's symbols as a postfix program: each instruction
// pops its operands and pushes its value, and the program leaves exactly one
// value. Evaluation runs the instructions in a flat loop over a stack of long
// doubles, the arithmetic of the rate laws, so that a grid of units runs one
// tight loop per formula instead of walking a tree. Every branch of a
// piecewise is evaluated, which gives the same value as taking only the
// chosen one: no operation has an effect beyond its value.
class Expression {
 public:
  // Building, in postfix order; a broken arity is a caller's bug.
  void PushConstant(double value);
  void PushSymbol(Symbol symbol);
  void Apply(Operation operation, int32_t operandCount);
  // Takes back the last operation applied, leaving its operands pushed.
  void Unapply();

  // Whether the instructions so far leave exactly one value.
  bool Complete() const { return depth_ == 1; }

  const std::vector<Instruction>& Code() const { return code_; }
  const std::vector<double>& Constants() const { return constants_; }
  // Each symbol once, in order of first use.
  const std::vector<Symbol>& Symbols() const { return symbols_; }
  int32_t MaximumDepth() const { return maximumDepth_; }
  bool Reads(Symbol symbol) const;
  // Whether the value can jump while its symbols change smoothly: it holds
  // a floor, a ceiling, a factorial, a remainder or integer quotient, a
  // relation, a logical or a piecewise.
  bool CanJump() const;

  // The value with symbol(i) taken as values[slots[i]]; slots holds one
  // entry per symbol. The expression must be complete.
  long double Evaluate(const double* values, const int32_t* slots) const;

  friend bool operator==(const Expression&, const Expression&);

 private:
  std::vector<Instruction> code_;
  std::vector<double> constants_;
  std::vector<Symbol> symbols_;
  int32_t depth_ = 0;
  int32_t maximumDepth_ = 0;
};

// The formula as infix text, each symbol as nameOf gives it ("S1 * k1 /
// (Km + S1)", "piecewise(1, t < 5, 0)").
template <typename NameOf>
std::string ExpressionText(const Expression& expression, NameOf nameOf);

// The untemplated core of ExpressionText: names holds one text per symbol.
std::string ExpressionTextWithNames(const Expression& expression, const std::vector<std::string>& names);

template <typename NameOf>
std::string ExpressionText(const Expression& expression, NameOf nameOf) {
  std::vector<std::string> names;
  for (const Symbol& symbol : expression.Symbols()) names.push_back(nameOf(symbol));
  return ExpressionTextWithNames(expression, names);
}

}  // namespace plexa
