#pragma once

#include <QPointer>
#include <QWidget>

#include "app/user_dialogs.h"

namespace plexa::desktop {

// The real dialogs behind the dialog logic: the system's file dialogs,
// message boxes, the mobility window, and a modal progress dialog while long
// work runs on a thread of its own. Tests override the file prompts.
class QtUserDialogs : public UserDialogs {
 public:
  void SetParentWidget(QWidget* parent) { parent_ = parent; }

  FilePromptResult PromptBaseFile() override;
  FilePromptResult PromptOutputFile(const std::string& startDirectory) override;
  bool AskYesNo(std::string_view text, DialogIcon icon) override;
  void ShowMessage(std::string_view text, DialogIcon icon) override;
  bool RunMobilityDialog(MobilityDialog& dialog) override;
  void RunLongTask(std::string_view caption, const LongTask& task) override;

 protected:
  QWidget* Parent() const { return parent_; }

 private:
  QPointer<QWidget> parent_;
};

}  // namespace plexa::desktop
