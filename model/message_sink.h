#pragma once

#include <string_view>

namespace plexa {

// How much a message matters, chosen where it is raised:
//  - Error: the operation failed;
//  - Warning: something went wrong or a value was corrected, and the
//    operation goes on (or a failure is being explained);
//  - Note: information that needs no action.
// Front ends map it onto their own presentation: a message box icon, or an
// "error: " / "warning: " / "note: " prefix on a terminal.
enum class Severity { Error, Warning, Note };

// Every message the core shows to the user goes through this interface, so
// the core never touches a console or a window. Each front end installs one
// implementation at start-up.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  virtual void Show(Severity severity, std::string_view text) = 0;
  // A question with Yes and No buttons; true means Yes.
  virtual bool AskYesNo(std::string_view text) = 0;
};

// The sink in use. Until a front end installs one, messages are dropped and
// questions are answered No.
MessageSink& Messages();

// Installs a sink (nullptr restores the silent one) and returns the previous.
MessageSink* SetMessageSink(MessageSink* sink);

}  // namespace plexa
