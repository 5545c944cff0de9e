#include "cli/document_files.h"

#include "cli/stderr_message_sink.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages) {
  if (document.Load(path)) return true;
  messages.ShowError("cannot load " + path + ": " + document.failure);
  return false;
}

bool SaveDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages) {
  if (document.Save(path)) return true;
  messages.ShowError("cannot save " + path + ": " + document.failure);
  return false;
}

}  // namespace plexa::cli
