/*
 * Builds a formula as postfix code, operands before the operation that consumes them, and runs
 * that code on a stack of long doubles. The push calls and Apply append instructions while
 * tracking how many values the stack would hold, so the deepest point is known before evaluation
 * starts. Evaluate then walks the code once and hands each operation to the helper for one, two or
 * many operands, chosen by where the operation stands in the enumeration. A symbol is stored once,
 * and the caller's slots say where its value lies.
 */
#include "model/expression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/check.h"

namespace plexa {
namespace {

using Real = long double;

// Stands for no upper limit: as the largest int32_t it passes the range check in Apply with no
// special case.
constexpr int32_t kAny = std::numeric_limits<int32_t>::max();

struct OperationInfo {
  // Not unique: "minus" names both Difference and Negate, which only the operand count tells
  // apart.
  const char* name;
  int32_t fewest;
  int32_t most;
};

// A minimum of 0 marks the operations that Many can answer with no operands at all. Maximum and
// Minimum need one, because they dereference an element of the range.
OperationInfo Info(Operation operation) {
  switch (operation) {
    case Operation::Constant: return {"cn", 0, 0};
    case Operation::Load: return {"ci", 0, 0};
    case Operation::Sum: return {"plus", 0, kAny};
    case Operation::Product: return {"times", 0, kAny};
    case Operation::Maximum: return {"max", 1, kAny};
    case Operation::Minimum: return {"min", 1, kAny};
    case Operation::And: return {"and", 0, kAny};
    case Operation::Or: return {"or", 0, kAny};
    case Operation::Xor: return {"xor", 0, kAny};
    case Operation::Equal: return {"eq", 1, kAny};
    case Operation::Less: return {"lt", 1, kAny};
    case Operation::Greater: return {"gt", 1, kAny};
    case Operation::LessEqual: return {"leq", 1, kAny};
    case Operation::GreaterEqual: return {"geq", 1, kAny};
    case Operation::Piecewise: return {"piecewise", 0, kAny};
    case Operation::Difference: return {"minus", 2, 2};
    case Operation::Quotient: return {"divide", 2, 2};
    case Operation::Power: return {"power", 2, 2};
    case Operation::NotEqual: return {"neq", 2, 2};
    case Operation::Implies: return {"implies", 2, 2};
    case Operation::Root: return {"root", 2, 2};
    case Operation::LogBase: return {"log", 2, 2};
    case Operation::Remainder: return {"rem", 2, 2};
    case Operation::IntegerQuotient: return {"quotient", 2, 2};
    case Operation::Negate: return {"minus", 1, 1};
    case Operation::Not: return {"not", 1, 1};
    case Operation::Exp: return {"exp", 1, 1};
    case Operation::Ln: return {"ln", 1, 1};
    case Operation::Log10: return {"log10", 1, 1};
    case Operation::Abs: return {"abs", 1, 1};
    case Operation::Floor: return {"floor", 1, 1};
    case Operation::Ceiling: return {"ceiling", 1, 1};
    case Operation::Factorial: return {"factorial", 1, 1};
    case Operation::Sin: return {"sin", 1, 1};
    case Operation::Cos: return {"cos", 1, 1};
    case Operation::Tan: return {"tan", 1, 1};
    case Operation::Sec: return {"sec", 1, 1};
    case Operation::Csc: return {"csc", 1, 1};
    case Operation::Cot: return {"cot", 1, 1};
    case Operation::Sinh: return {"sinh", 1, 1};
    case Operation::Cosh: return {"cosh", 1, 1};
    case Operation::Tanh: return {"tanh", 1, 1};
    case Operation::Sech: return {"sech", 1, 1};
    case Operation::Csch: return {"csch", 1, 1};
    case Operation::Coth: return {"coth", 1, 1};
    case Operation::ArcSin: return {"arcsin", 1, 1};
    case Operation::ArcCos: return {"arccos", 1, 1};
    case Operation::ArcTan: return {"arctan", 1, 1};
    case Operation::ArcSec: return {"arcsec", 1, 1};
    case Operation::ArcCsc: return {"arccsc", 1, 1};
    case Operation::ArcCot: return {"arccot", 1, 1};
    case Operation::ArcSinh: return {"arcsinh", 1, 1};
    case Operation::ArcCosh: return {"arccosh", 1, 1};
    case Operation::ArcTanh: return {"arctanh", 1, 1};
    case Operation::ArcSech: return {"arcsech", 1, 1};
    case Operation::ArcCsch: return {"arccsch", 1, 1};
    case Operation::ArcCoth: return {"arccoth", 1, 1};
  }
  return {"?", 0, 0};
}

// Truth values travel on the same stack as numbers: 1 or 0 when produced, and anything but 0
// counts as true when read.
Real Truth(bool value) { return value ? 1 : 0; }

// An n-ary operation over the n values at first.
Real Many(Operation operation, const Real* first, int32_t n) {
  switch (operation) {
    // With no operands the loop leaves the neutral element, 0 here and 1 for a product; likewise
    // an empty And is 1 and an empty Or is 0.
    case Operation::Sum: {
      Real sum = 0;
      for (int32_t i = 0; i < n; ++i) sum += first[i];
      return sum;
    }
    case Operation::Product: {
      Real product = 1;
      for (int32_t i = 0; i < n; ++i) product *= first[i];
      return product;
    }
    case Operation::Maximum: return *std::max_element(first, first + n);
    case Operation::Minimum: return *std::min_element(first, first + n);
    case Operation::And: return Truth(std::all_of(first, first + n, [](Real v) { return v != 0; }));
    case Operation::Or: return Truth(std::any_of(first, first + n, [](Real v) { return v != 0; }));
    // True for an odd number of true operands: three give 1, two give 0.
    case Operation::Xor: return Truth(std::count_if(first, first + n, [](Real v) { return v != 0; }) % 2 == 1);
    // Operands come as value, condition pairs, with an unpaired last one as the fallback. With n =
    // 5, conditions 1 and 3 choose values 0 and 2, and value 4 is taken if both are zero. The
    // first true condition wins; with no fallback the result is NaN. A NaN condition counts as
    // true, since it differs from 0.
    case Operation::Piecewise:
      for (int32_t i = 0; i + 1 < n; i += 2) {
        if (first[i + 1] != 0) return first[i];
      }
      return n % 2 == 1 ? first[n - 1] : std::numeric_limits<Real>::quiet_NaN();
    default:
      break;
  }
  // Only the five comparisons get here. They hold as a chain over neighbours: 1, 2, 3 satisfies
  // Less, while 1, 3, 2 fails at the second pair. A single operand has no pair to fail and gives
  // 1; a NaN next to another operand gives 0.
  for (int32_t i = 0; i + 1 < n; ++i) {
    const Real a = first[i];
    const Real b = first[i + 1];
    const bool holds = operation == Operation::Equal     ? a == b
                       : operation == Operation::Less    ? a < b
                       : operation == Operation::Greater ? a > b
                       : operation == Operation::LessEqual ? a <= b
                                                           : a >= b;
    if (!holds) return 0;
  }
  return 1;
}

Real Two(Operation operation, Real a, Real b) {
  switch (operation) {
    case Operation::Difference: return a - b;
    case Operation::Quotient: return a / b;
    case Operation::Power: return std::pow(a, b);
    case Operation::NotEqual: return Truth(a != b);
    case Operation::Implies: return Truth(a == 0 || b != 0);
    // The degree comes first and the radicand second: a = 2, b = 9 gives 9 to the power 1/2, which
    // is 3. LogBase likewise takes its base first.
    case Operation::Root: return std::pow(b, 1 / a);
    case Operation::LogBase: return std::log(b) / std::log(a);
    // The remainder keeps the sign of a, matching the quotient below, which rounds toward zero:
    // for a = -7, b = 3 they are -1 and -2, and -2 * 3 - 1 = -7.
    case Operation::Remainder: return std::fmod(a, b);
    // IntegerQuotient ends here, as the one binary operation without a case; a new one without its
    // own case would silently be divided and truncated too.
    default: return std::trunc(a / b);
  }
}

Real One(Operation operation, Real x) {
  switch (operation) {
    case Operation::Negate: return -x;
    case Operation::Not: return Truth(x == 0);
    case Operation::Exp: return std::exp(x);
    case Operation::Ln: return std::log(x);
    case Operation::Log10: return std::log10(x);
    case Operation::Abs: return std::fabs(x);
    case Operation::Floor: return std::floor(x);
    case Operation::Ceiling: return std::ceil(x);
    // The gamma function extends the factorial to fractions: x = 4 gives gamma(5) = 24.
    case Operation::Factorial: return std::tgamma(x + 1);
    case Operation::Sin: return std::sin(x);
    case Operation::Cos: return std::cos(x);
    case Operation::Tan: return std::tan(x);
    case Operation::Sec: return 1 / std::cos(x);
    case Operation::Csc: return 1 / std::sin(x);
    case Operation::Cot: return 1 / std::tan(x);
    case Operation::Sinh: return std::sinh(x);
    case Operation::Cosh: return std::cosh(x);
    case Operation::Tanh: return std::tanh(x);
    case Operation::Sech: return 1 / std::cosh(x);
    case Operation::Csch: return 1 / std::sinh(x);
    case Operation::Coth: return 1 / std::tanh(x);
    case Operation::ArcSin: return std::asin(x);
    case Operation::ArcCos: return std::acos(x);
    case Operation::ArcTan: return std::atan(x);
    case Operation::ArcSec: return std::acos(1 / x);
    case Operation::ArcCsc: return std::asin(1 / x);
    // Results lie between -pi/2 and pi/2, so x = -1 gives -pi/4 and not 3 pi/4.
    case Operation::ArcCot: return std::atan(1 / x);
    case Operation::ArcSinh: return std::asinh(x);
    case Operation::ArcCosh: return std::acosh(x);
    case Operation::ArcTanh: return std::atanh(x);
    case Operation::ArcSech: return std::acosh(1 / x);
    case Operation::ArcCsch: return std::asinh(1 / x);
    // ArcCoth is what remains for the default.
    default: return std::atanh(1 / x);
  }
}

// Relies on the order of the enumeration: unary operations come last, from Negate on, and the
// binary ones stand directly before them, from Difference on. An operation declared in the wrong
// group would be given the wrong number of stack values by Evaluate.
bool IsUnary(Operation operation) { return operation >= Operation::Negate; }
bool IsBinary(Operation operation) { return operation >= Operation::Difference && !IsUnary(operation); }

}  // namespace

const char* OperationName(Operation operation) { return Info(operation).name; }

void Expression::PushConstant(double value) {
  // The index is the size before the constant is appended, so this line must precede the next.
  // Equal constants are not merged.
  code_.push_back({Operation::Constant, static_cast<int32_t>(constants_.size())});
  constants_.push_back(value);
  maximumDepth_ = std::max(maximumDepth_, ++depth_);
}

void Expression::PushSymbol(Symbol symbol) {
  auto found = std::find(symbols_.begin(), symbols_.end(), symbol);
  // Insertion may move the elements, so the iterator is replaced by the one returned. Symbols thus
  // keep the order of first use, which is also the order of the slots passed to Evaluate.
  if (found == symbols_.end()) found = symbols_.insert(symbols_.end(), symbol);
  code_.push_back({Operation::Load, static_cast<int32_t>(found - symbols_.begin())});
  maximumDepth_ = std::max(maximumDepth_, ++depth_);
}

void Expression::Apply(Operation operation, int32_t operandCount) {
  const OperationInfo info = Info(operation);
  // The range check alone would let these two through with 0 operands, as their limits are both 0.
  PLEXA_CHECK(operation != Operation::Constant && operation != Operation::Load, "operands are pushed, not applied");
  PLEXA_CHECK(operandCount >= info.fewest && operandCount <= info.most, "an operation gets the operands it takes");
  PLEXA_CHECK(operandCount <= depth_, "an operation's operands are pushed before it");
  code_.push_back({operation, operandCount});
  // The operands give way to one result: at depth 3, a Sum of 2 leaves 2. With 0 operands the
  // depth grows by one instead, which is why the maximum is updated here as well.
  depth_ = depth_ - operandCount + 1;
  maximumDepth_ = std::max(maximumDepth_, depth_);
}

void Expression::Unapply() {
  PLEXA_CHECK(!code_.empty() && code_.back().operation != Operation::Constant &&
                  code_.back().operation != Operation::Load,
              "only an applied operation is taken back");
  // Reverses the step made by Apply: from depth 2, taking back a Sum of 2 gives 2 - 1 + 2 = 3, its
  // operands being on the stack again. The count must be read before the instruction is removed.
  // The maximum depth stays as it was, which at worst reserves more stack than needed.
  depth_ = depth_ - 1 + code_.back().argument;
  code_.pop_back();
}

bool Expression::Reads(Symbol symbol) const {
  return std::find(symbols_.begin(), symbols_.end(), symbol) != symbols_.end();
}

// Looks for operations whose result can step abruptly as an operand varies smoothly. Maximum,
// Minimum and Abs merely bend, so they do not count.
bool Expression::CanJump() const {
  return std::any_of(code_.begin(), code_.end(), [](const Instruction& instruction) {
    switch (instruction.operation) {
      case Operation::And: case Operation::Or: case Operation::Xor: case Operation::Not: case Operation::Implies:
      case Operation::Equal: case Operation::NotEqual: case Operation::Less: case Operation::Greater:
      case Operation::LessEqual: case Operation::GreaterEqual: case Operation::Piecewise: case Operation::Floor:
      case Operation::Ceiling: case Operation::Factorial: case Operation::Remainder:
      case Operation::IntegerQuotient:
        return true;
      default:
        return false;
    }
  });
}

long double Expression::Evaluate(const double* values, const int32_t* slots) const {
  PLEXA_CHECK(Complete(), "only a complete expression is evaluated");
  // Most formulas need a few entries; a deep one takes the heap.
  constexpr int32_t kInline = 32;
  Real inlineStack[kInline] = {};
  std::vector<Real> heapStack;
  Real* stack = inlineStack;
  // The maximum depth bounds top throughout the loop, so the pushes below need no check of their
  // own.
  if (maximumDepth_ > kInline) {
    heapStack.resize(maximumDepth_);
    stack = heapStack.data();
  }
  int32_t top = 0;
  for (const Instruction& instruction : code_) {
    const Operation operation = instruction.operation;
    if (operation == Operation::Constant) {
      stack[top++] = constants_[instruction.argument];
    } else if (operation == Operation::Load) {
      // Two lookups: the instruction numbers the symbol within this expression, and slots turns
      // that number into a place in values. The slots must therefore cover every symbol, in stored
      // order.
      stack[top++] = values[slots[instruction.argument]];
    } else if (IsUnary(operation)) {
      stack[top - 1] = One(operation, stack[top - 1]);
    } else if (IsBinary(operation)) {
      // The right operand was pushed last and lies on top; the result replaces the left one.
      stack[top - 2] = Two(operation, stack[top - 2], stack[top - 1]);
      --top;
    } else {
      const int32_t n = instruction.argument;
      // All operands are already computed, including the pieces a Piecewise does not choose. With
      // 7, 2, 5 on the stack, a Sum of 2 reads 2 and 5, drops both and leaves 7, 7. With n = 0
      // nothing is read and one value is pushed.
      const Real value = Many(operation, stack + top - n, n);
      top -= n;
      stack[top++] = value;
    }
  }
  return stack[0];
}

bool operator==(const Expression& a, const Expression& b) {
  // Equality is of structure, not of mathematical meaning: x + y differs from y + x. Requiring the
  // same symbols in the same order lets Load instructions be compared by index alone.
  if (a.code_.size() != b.code_.size() || a.symbols_ != b.symbols_) return false;
  for (std::size_t i = 0; i < a.code_.size(); ++i) {
    const Instruction& x = a.code_[i];
    const Instruction& y = b.code_[i];
    if (x.operation != y.operation) return false;
    // Constants are compared by value, bit patterns of NaN aside.
    if (x.operation == Operation::Constant) {
      const double u = a.constants_[x.argument];
      const double v = b.constants_[y.argument];
      // NaN is unequal even to itself, so without the second test an expression holding one would
      // differ from its own copy. Zeros of either sign are equal.
      if (!(u == v || (std::isnan(u) && std::isnan(v)))) return false;
    } else if (x.argument != y.argument) {
      return false;
    }
  }
  return true;
}

}  // namespace plexa
