#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace plexa::testing {

// A whole model file: the settings, plot lines and task sections of the
// exchange example around the given model section (from its "Title=" line
// to its "EndComments" line).
inline std::string ModelFileWith(std::string_view modelSection) {
  std::ifstream in(std::string(PLEXA_SOURCE_DIR) + "/examples/exchange.zym", std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  const std::size_t begin = text.find("Title=");
  const std::string endMarker = "EndComments\n";
  const std::size_t end = text.find(endMarker) + endMarker.size();
  return text.replace(begin, end - begin, modelSection);
}

// Model sections of small models with closed-form solutions and faults.
namespace model_sections {

// A -> B, mass action k = 0.7.
inline constexpr std::string_view kDecay = R"(Title=Decay
TotalMetabolites=2
TotalSteps=1
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=0
Metabolite=A
Concentration=1
Compartment=0
Type=1
Metabolite=B
Concentration=0
Compartment=0
Type=1
Step=R1
Equation=A -> B
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Subs0=0
Prod0=1
Param0=0.7
Compartment=cell
Volume=1.000000e+00
Comments
EndComments
)";

// A -> B -> C -> D with k = 1, 0.5 and 0.25.
inline constexpr std::string_view kChain = R"(Title=Chain
TotalMetabolites=4
TotalSteps=3
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=0
Metabolite=A
Concentration=1
Compartment=0
Type=1
Metabolite=B
Concentration=0
Compartment=0
Type=1
Metabolite=C
Concentration=0
Compartment=0
Type=1
Metabolite=D
Concentration=0
Compartment=0
Type=1
Step=R1
Equation=A -> B
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Subs0=0
Prod0=1
Param0=1
Step=R2
Equation=B -> C
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Subs0=1
Prod0=2
Param0=0.5
Step=R3
Equation=C -> D
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Subs0=2
Prod0=3
Param0=0.25
Compartment=cell
Volume=1.000000e+00
Comments
EndComments
)";

// A -> B by the user-defined law k0 * s0, which reads the amount, not the
// concentration: with k = 0.3 in a volume of 2 the concentration of A still
// decays as exp(-0.3 t), and the initial rate is 0.3 * 2 = 0.6.
inline constexpr std::string_view kUserDecay = R"(Title=User-defined decay
TotalMetabolites=2
TotalSteps=1
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=1
UDKType=First order
User-defined=1
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Constant0=k
FunctionName=First order
Description=k*S
Nodes=4
Node=37,64
Node=107,64
Index=0
Name=k
Node=79,42
Node=115,64
Index=0
Name=S
Metabolite=A
Concentration=1
Compartment=0
Type=1
Metabolite=B
Concentration=0
Compartment=0
Type=1
Step=R1
Equation=A -> B
KineticType=First order
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Subs0=0
Prod0=1
Param0=0.3
Compartment=cell
Volume=2.000000e+00
Comments
EndComments
)";

// A is drained at a constant rate 1 (step DRAIN) and by the user-defined law
// s0 ^ 0.5 (step ROOT): dA/dt = -1 - sqrt(A) empties A at
// t = 2 (1 - ln 2), after which the square root of a negative amount is NaN.
inline constexpr std::string_view kRootOfNegative = R"(Title=Root of a negative amount
TotalMetabolites=2
TotalSteps=2
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=1
UDKType=Square root
User-defined=1
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=0
FunctionName=Square root
Description=S^0.5
Nodes=4
Node=37,64
Node=115,64
Index=0
Name=S
Node=79,94
Node=78,64
Value=5.000000e-01
Metabolite=A
Concentration=1
Compartment=0
Type=1
Metabolite=B
Concentration=0
Compartment=0
Type=1
Step=DRAIN
Equation=A -> 
KineticType=Constant flux (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=0
Modifiers=0
Constants=1
Subs0=0
Param0=1
Step=ROOT
Equation=A -> B
KineticType=Square root
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=0
Subs0=0
Prod0=1
Compartment=cell
Volume=1.000000e+00
Comments
EndComments
)";

}  // namespace model_sections
}  // namespace plexa::testing
