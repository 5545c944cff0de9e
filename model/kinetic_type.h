#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plexa {

class Model;
class UserFormula;

// Computes the rate of step stepIndex of model. amounts holds one value per
// metabolite, indexed by the metabolite's rowPosition in that model.
using RateFunction = long double (*)(const Model& model, const double* amounts, int stepIndex);

// Substrate or product count of a type that takes any number of them.
inline constexpr int32_t AnyNumber = -1;

// A rate law: the shape a step of this type is meant to have, the names of
// its parameters and modifier roles, and how its rate is computed.
class KineticType {
 public:
  // A type read from a model file, filled in by the reader.
  KineticType();
  KineticType(std::string name, int32_t substrateCount, int32_t productCount, int32_t modifierCount,
              int32_t parameterCount, RateFunction rate, int16_t reversible);
  ~KineticType();

  KineticType(const KineticType&) = delete;
  KineticType& operator=(const KineticType&) = delete;

  // Both ignore an index outside the array.
  void SetParameterName(std::string parameterName, int index);
  void SetModifierRole(std::string role, int index);

  std::string name;
  int32_t substrateCount = 0;
  int32_t productCount = 0;
  int32_t modifierCount = 0;
  int32_t parameterCount = 0;
  std::vector<std::string> parameterNames;
  std::vector<std::string> modifierRoles;
  int16_t reversible = 0;
  RateFunction rate = nullptr;
  // The parsed rate formula of a user-defined type.
  std::unique_ptr<UserFormula> formula;
  int16_t userDefined = 0;
};

}  // namespace plexa
