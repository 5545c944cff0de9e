#pragma once

#include <QWidget>
#include <QPointer>

#include "model/message_sink.h"

namespace plexa::desktop {

// Shows the core's messages as message boxes over the main window. The core
// may speak from the worker thread of a build or save; such a message is
// shown by the user-interface thread while the worker waits for it.
class QtMessageSink final : public MessageSink {
 public:
  void SetParentWidget(QWidget* parent) { parent_ = parent; }

  void ShowWarningText(std::string_view text) override;
  void ShowResourceMessage(std::string_view text, MessageIcon icon) override;
  void ShowFileIoWarning(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace plexa::desktop
