/*
 * Collects model section texts as starting points for mutation. The built-in sample comes first
 * and is returned whatever the environment holds; sections cut from example files follow in
 * directory order, which is unspecified.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plexa::testing {

// Model sections to start mutations from: the sections of the example files
// (when the source folder is known) and one small section that has every
// record kind, a user-defined type among them.
inline std::vector<std::string> ModelSectionSamples() {
  std::vector<std::string> samples{
      "Title=Sample\nTotalMetabolites=2\nTotalSteps=2\nTotalMoieties=1\nTotalCompartments=2\nTotalUDKinetics=1\n"
      "UDKType=Sampled\nUser-defined=1\nReversible=0\nSubstrates=1\nProducts=1\nModifiers=1\nConstants=2\n"
      "Modifier0=Inhibitor\nConstant0=V\nConstant1=K\nFunctionName=Sampled\nDescription=V*S/(K+S)-I\nNodes=11\n"
      "Node=37,64\nNode=107,64\nIndex=0\nName=V\nNode=79,42\nNode=115,64\nIndex=0\nName=S\nNode=79,47\n"
      "Node=79,40\nNode=107,64\nIndex=1\nName=K\nNode=79,43\nNode=115,64\nIndex=0\nName=S\nNode=79,41\n"
      "Node=79,45\nNode=109,64\nIndex=0\nName=I\n"
      "Metabolite=A\nConcentration=1.5\nCompartment=0\nType=1\n"
      "Metabolite=B\nConcentration=0.25\nCompartment=1\nType=0\n"
      "Metabolite=A+B\nConcentration=1.75\nCompartment=0\nType=7\n"
      "Step=R1\nEquation=A = B\nKineticType=Sampled\nFlux=0\nReversible=0\nSubstrates=1\nProducts=1\n"
      "Modifiers=1\nConstants=2\nSubs0=0\nProd0=1\nModf0=1\nParam0=2\nParam1=0.5\n"
      "Step=R2\nEquation=B -> A\nKineticType=Constant flux (irreversible)\nFlux=0\nReversible=0\nSubstrates=1\n"
      "Products=1\nModifiers=0\nConstants=1\nSubs0=1\nProd0=0\nParam0=1\n"
      "Compartment=cell\nVolume=1.000000e+00\nCompartment=medium\nVolume=2.500000e+00\n"
      "Comments\nline one\r\nline two\nEndComments\n"};
  // Read from the environment at run time, unlike the macro of the same name used by other test
  // helpers. Without it the built-in sample is the whole result.
  const char* source = std::getenv("PLEXA_SOURCE_DIR");
  if (source == nullptr) return samples;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range and not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "examples", error)) {
    if (entry.path().extension() != ".zym") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The leading newline restricts the match to the start of a line.
    const std::size_t begin = content.find("\nTitle=");
    const std::size_t end = content.find("\nEndComments\n");
    if (begin == std::string::npos || end == std::string::npos || end < begin) continue;
    // The end marker is 13 characters long, newlines included. Skipping the newline before Title
    // makes the sample run from its T through the newline after EndComments.
    samples.push_back(content.substr(begin + 1, end + 13 - (begin + 1)));
  }
  return samples;
}

}  // namespace plexa::testing
