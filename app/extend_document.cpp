/*
 * Extends a document's model, refusing one that has rules, and holds text helpers for file names
 * and messages.
 */
#include "app/extend_document.h"

#include "modelfile/model_document.h"

namespace plexa {

std::string BaseFileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

Status ExtendDocument(ModelDocument& document, ExtensionSettings& settings, RandomVariates& random,
                      const BuildProgress& progress) {
  // The units would come out without the rules, which is another model.
  if (!document.model.rules.Empty()) {
    return Status::Failure("the build does not copy rules into the units, and the model has " +
                           RuleTitles(document.model));
  }
  // Built apart from document.model, which the builder reads meanwhile; an early return or an
  // exception thus leaves the document's model in place.
  Model extended;
  Status built = BuildExtendedModel(document.model, settings, document.Context().kineticTypes, random, extended,
                                    progress);
  if (!built.ok()) return built;
  document.model = std::move(extended);
  return built;
}

std::string AsSentence(std::string_view message) {
  std::string sentence(message);
  // Only ASCII a to z is raised, by 32: "no rules" becomes "No rules.", and an empty message stays
  // empty.
  if (!sentence.empty() && sentence.front() >= 'a' && sentence.front() <= 'z') sentence.front() -= 'a' - 'A';
  if (!sentence.empty() && sentence.back() != '.') sentence += '.';
  return sentence;
}

}  // namespace plexa
