#pragma once

#include <string_view>

namespace plexa {

// The icon a message is shown with; front ends map it onto their own
// presentation (a dialog icon, or a "warning:"/"note:" prefix on a terminal).
enum class MessageIcon { Warning, Exclamation, Information, Question };

// Every message the core shows to the user goes through this interface, so
// the core never touches a console or a window. Each front end installs one
// implementation at start-up.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // A modal warning with an OK button.
  virtual void ShowWarningText(std::string_view text) = 0;
  // A fixed message of the program, shown with the given icon.
  virtual void ShowResourceMessage(std::string_view text, MessageIcon icon) = 0;
  // The per-record notice of the model-file reader ("Zymra File I/O warning").
  virtual void ShowFileIoWarning(std::string_view text) = 0;
  // A question with Yes and No buttons; true means Yes.
  virtual bool AskYesNo(std::string_view text) = 0;
};

// The sink in use. Until a front end installs one, messages are dropped and
// questions are answered No.
MessageSink& Messages();

// Installs a sink (nullptr restores the silent one) and returns the previous.
MessageSink* SetMessageSink(MessageSink* sink);

}  // namespace plexa
