/*
 * Stands in for the user when dialog logic is tested. A test sets the answers beforehand, runs the
 * logic, and then reads what was prompted, asked, shown and run. Queued answers are used from the
 * front, and once they run out the fake declines, with Cancelled or false, so logic that asks
 * again does not receive the same choice for ever.
 */
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/user_dialogs.h"

namespace plexa::testing {

// Answers the dialog logic from a script and records what it was shown.
class FakeUserDialogs final : public UserDialogs {
 public:
  // The text is an owned copy, since the view passed to a dialog need not outlive the call.
  struct Shown {
    std::string text;
    DialogIcon icon;
  };

  // The first prompt answers baseFile (outputFile), each later one the
  // next of the later answers, and Cancel when they are used up.
  FilePromptResult PromptBaseFile() override { return Next(basePrompts, baseFile, laterBaseFiles); }
  FilePromptResult PromptOutputFile(const std::string& startDirectory) override {
    // Each prompt overwrites this, so a test sees the directory of the last one.
    outputStartDirectory = startDirectory;
    return Next(outputPrompts, outputFile, laterOutputFiles);
  }
  bool AskYesNo(std::string_view text, DialogIcon icon) override {
    questions.push_back({std::string(text), icon});
    // An empty queue has to be tested before front() and pop_front(), which are undefined on it.
    // The question is recorded even when no answer was prepared.
    const bool answer = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  void ShowMessage(std::string_view text, DialogIcon icon) override { messages.push_back({std::string(text), icon}); }
  // A test sets the callback to operate the dialog and return its outcome; without one the dialog
  // counts as declined.
  bool RunMobilityDialog(MobilityDialog& dialog) override { return mobility ? mobility(dialog) : false; }
  void RunLongTask(std::string_view caption, const LongTask& task) override {
    tasks.emplace_back(caption);
    // The task is called directly and its phases are collected in the order in which it reports
    // them.
    task([this](std::string_view phase) { phases.emplace_back(phase); });
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const Shown& shown : messages) texts.push_back(shown.text);
    return texts;
  }

  FilePromptResult baseFile;
  FilePromptResult outputFile;
  std::deque<FilePromptResult> laterBaseFiles;
  std::deque<FilePromptResult> laterOutputFiles;
  std::deque<bool> answers;
  std::function<bool(MobilityDialog&)> mobility;

  int basePrompts = 0;
  int outputPrompts = 0;
  std::string outputStartDirectory;
  std::vector<Shown> questions;
  std::vector<Shown> messages;
  std::vector<std::string> tasks;
  std::vector<std::string> phases;

 private:
  static FilePromptResult Next(int& prompts, const FilePromptResult& first, std::deque<FilePromptResult>& later) {
    // The count chooses the source and also records how often the prompt came. With the first
    // answer a and b queued, three prompts give a, b and Cancelled.
    if (prompts++ == 0) return first;
    if (later.empty()) return {FilePromptResult::Outcome::Cancelled, {}};
    FilePromptResult next = later.front();
    later.pop_front();
    return next;
  }
};

inline FilePromptResult Chosen(std::string path) { return {FilePromptResult::Outcome::Chosen, std::move(path)}; }
inline FilePromptResult Cancelled() { return {FilePromptResult::Outcome::Cancelled, {}}; }
inline FilePromptResult PromptFailed() { return {FilePromptResult::Outcome::Failed, {}}; }

}  // namespace plexa::testing
