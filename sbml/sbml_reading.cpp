#include "sbml/sbml_reading.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>
#include <sbml/conversion/ConversionProperties.h>
#include <sbml/extension/SBMLExtensionRegistry.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "sbml/xml_depth.h"

namespace plexa::sbml {
namespace {

constexpr unsigned kLevel = 3;
constexpr unsigned kVersion = 2;

// Packages whose elements the import reads; the rest are switched off once
// per process, so that libSBML keeps their elements as unparsed XML (a
// malformed render annotation made its reader allocate without bound).
bool ReadPackage(const std::string& name) { return name == "comp" || name == "l3v2extendedmath"; }

void SwitchOffUnreadPackages() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<std::string> off;
    for (unsigned i = 0; i < ::SBMLExtensionRegistry::getNumRegisteredPackages(); ++i) {
      const std::string name = ::SBMLExtensionRegistry::getRegisteredPackageName(i);
      if (!ReadPackage(name)) off.push_back(name);
    }
    ::SBMLExtensionRegistry::disablePackages(off);
  });
}

bool ReadWhole(const std::string& path, std::string& text, std::string& failure) {
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    failure = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(input), {});
  if (input.bad()) {
    failure = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

// The first error of libSBML's log, or empty. Packages that are present
// but not read are reported as blockers instead, by name.
std::string FirstError(const ::SBMLDocument& sbml) {
  for (unsigned i = 0; i < sbml.getNumErrors(); ++i) {
    const ::SBMLError* error = sbml.getError(i);
    if (error->getSeverity() < LIBSBML_SEV_ERROR) continue;
    if (error->getErrorId() == ::RequiredPackagePresent || error->getErrorId() == ::UnrequiredPackagePresent) continue;
    return fmt::format("line {}: {}", error->getLine(), error->getShortMessage());
  }
  return {};
}

// libSBML's message on one line: its messages span several, indented.
std::string OneLine(const std::string& message) {
  std::string line;
  bool space = false;
  for (const char c : message) {
    if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  return line;
}

// libSBML's own reason after a failed conversion: every error it logged.
std::string ConversionErrors(const ::SBMLDocument& sbml) {
  std::string text;
  for (unsigned i = 0; i < sbml.getNumErrors(); ++i) {
    const ::SBMLError* error = sbml.getError(i);
    if (error->getSeverity() < LIBSBML_SEV_ERROR) continue;
    if (!text.empty()) text += "; ";
    text += OneLine(error->getMessage());
  }
  return text.empty() ? "libSBML gives no reason" : text;
}

// Only Level 3 marks packages required; Level 2 knows no packages. True
// when one that is not read is marked required.
bool RequiredPackages(::SBMLDocument& sbml, ImportBlockers& blockers) {
  const ::XMLNamespaces* namespaces = sbml.getNamespaces();
  if (namespaces == nullptr || sbml.getLevel() < 3) return false;
  bool found = false;
  for (int i = 0; i < namespaces->getNumNamespaces(); ++i) {
    const std::string uri = namespaces->getURI(i);
    const std::string prefix = namespaces->getPrefix(i);
    if (prefix.empty() || uri.find("/sbml/level") == std::string::npos || prefix == "comp") continue;
    if (!sbml.getPackageRequired(uri)) continue;
    blockers.Add("package", prefix, "marked required");
    found = true;
  }
  return found;
}

bool Flatten(::SBMLDocument& sbml, std::string& failure) {
  if (!sbml.isPackageEnabled("comp")) return true;
  ::ConversionProperties properties;
  properties.addOption("flatten comp", true);
  properties.addOption("leave_ports", false);
  if (sbml.convert(properties) == LIBSBML_OPERATION_SUCCESS) return true;
  failure = "the comp model cannot be flattened: " + ConversionErrors(sbml);
  return false;
}

// Each fast reaction is a blocker; it is then marked slow, which the
// converter needs to go on and find what else blocks the import.
void FastReactions(::Model& model, ImportBlockers& blockers) {
  for (unsigned i = 0; i < model.getNumReactions(); ++i) {
    ::Reaction* reaction = model.getReaction(i);
    if (!reaction->isSetFast() || !reaction->getFast()) continue;
    blockers.Add("fast reaction", reaction->getId());
    reaction->setFast(false);
  }
}

bool ConvertToTargetLevel(::SBMLDocument& sbml, std::string& failure) {
  if (sbml.getLevel() == kLevel && sbml.getVersion() == kVersion) return true;
  ::SBMLNamespaces target(kLevel, kVersion);
  ::ConversionProperties properties(&target);
  properties.addOption("setLevelAndVersion", true);
  properties.addOption("strict", true);
  sbml.getErrorLog()->clearLog();
  if (sbml.convert(properties) == LIBSBML_OPERATION_SUCCESS) return true;
  failure = fmt::format("libSBML cannot convert this Level {} Version {} document to Level {} Version {}: {}",
                        sbml.getLevel(), sbml.getVersion(), kLevel, kVersion, ConversionErrors(sbml));
  return false;
}

}  // namespace

std::unique_ptr<::SBMLDocument> ReadSbmlForImport(const std::string& path, ImportBlockers& blockers,
                                                  std::string& failure) {
  std::string text;
  if (!ReadWhole(path, text, failure)) return nullptr;
  if (XmlDepth(text) > kMostXmlDepth) {
    failure = fmt::format("the XML nests elements more than {} deep", kMostXmlDepth);
    return nullptr;
  }
  SwitchOffUnreadPackages();
  std::unique_ptr<::SBMLDocument> sbml(::readSBMLFromString(text.c_str()));
  // External model definitions of comp are found beside the file.
  std::error_code ignored;
  sbml->setLocationURI("file:" + std::filesystem::absolute(path, ignored).string());
  failure = FirstError(*sbml);
  if (failure.empty() && sbml->getModel() == nullptr) failure = "the file holds no model";
  if (!failure.empty()) return nullptr;
  // A model that needs a package it is not read with cannot be
  // interpreted, let alone converted: the package is all there is to say.
  if (RequiredPackages(*sbml, blockers)) return nullptr;
  if (!Flatten(*sbml, failure)) return nullptr;
  FastReactions(*sbml->getModel(), blockers);
  if (!ConvertToTargetLevel(*sbml, failure)) return nullptr;
  return sbml;
}

}  // namespace plexa::sbml
