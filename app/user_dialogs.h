#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "extension/extension_builder.h"

namespace plexa {

class MobilityDialog;

enum class DialogIcon { Warning, Exclamation, Information, Question };

// What a file prompt ended with: a chosen path, Cancel, or a failure of the
// prompt itself.
struct FilePromptResult {
  enum class Outcome { Chosen, Cancelled, Failed };
  Outcome outcome = Outcome::Cancelled;
  std::string path;
};

// Work that takes long enough to need a progress display; it may report the
// phase it enters.
using LongTask = std::function<void(const BuildProgress& report)>;

// Everything through which the dialog logic talks to the user: file prompts,
// questions, message boxes, the mobility dialog and the wait for long work.
// The desktop program shows real dialogs; tests answer from a script.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // "Open Base Zymra File".
  virtual FilePromptResult PromptBaseFile() = 0;
  // The output file, with an overwrite prompt; starts in startDirectory.
  virtual FilePromptResult PromptOutputFile(const std::string& startDirectory) = 0;
  // Yes and No buttons; true means Yes.
  virtual bool AskYesNo(std::string_view text, DialogIcon icon) = 0;
  // An OK button.
  virtual void ShowMessage(std::string_view text, DialogIcon icon) = 0;
  // Runs the mobility dialog modally; true when it ended with OK.
  virtual bool RunMobilityDialog(MobilityDialog& dialog) = 0;
  // Runs task to its end while the user waits; returns when it is done.
  // The task must not use this interface.
  virtual void RunLongTask(std::string_view caption, const LongTask& task) = 0;
};

}  // namespace plexa
