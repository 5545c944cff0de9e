#pragma once

#include <QPointer>
#include <QWidget>

#include "model/message_sink.h"

namespace plexa::desktop {

// Shows the core's messages as message boxes over the main window, with the
// icon of their severity. The core may speak from the worker thread of a
// build or save; such a message is shown by the user-interface thread while
// the worker waits for it.
class QtMessageSink final : public MessageSink {
 public:
  void SetParentWidget(QWidget* parent) { parent_ = parent; }

  void Show(Severity severity, std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace plexa::desktop
