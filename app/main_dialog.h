#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/available_memory.h"
#include "app/heterogeneity_panel.h"
#include "extension/extension_settings.h"
#include "app/run_context.h"
#include "modelfile/model_document.h"

namespace plexa {

class UserDialogs;

// The edits of the main window that reading validates, in reading order.
enum class DialogControl { SoupUnits, GridRows, GridColumns, Amplitude, GridInSoupRows, GridInSoupColumns };

// What the user can change in the main window's controls.
struct MainDialogInput {
  std::string soupUnits;
  std::string gridRows;
  std::string gridColumns;
  std::string amplitude;
  std::string gridInSoupRows;
  std::string gridInSoupColumns;
  bool soupReactionsInExternal = false;
  bool gridInSoupReactionsInExternal = false;
  bool singleUnit = false;
};

// The figures of the "Extended Zymra model" group.
struct StatisticsTexts {
  std::string units;
  std::string compartments;
  std::string metabolites;
  std::string mobileMetabolites;
  std::string steps;
};

// The logic of the main window: the document with the base model, the
// user's extension settings, the live statistics, the heterogeneity panel,
// the mobility dialog and "Create". The window forwards each event to one
// handler and then draws what the getters say.
//
// Handlers that take the input read the dialog first, validating the edits
// in reading order (soup units, grid rows and columns, amplitude, grid-in-
// soup rows and columns). At the first edit that fails, the user is told
// what it accepts, nothing is stored and the handler does nothing more; it
// returns that edit for the focus.
class MainDialog {
 public:
  enum class Opening { Ready, Ended };
  enum class CreateOutcome { Stayed, Finished };
  struct CreateResult {
    CreateOutcome outcome = CreateOutcome::Stayed;
    std::optional<DialogControl> failed;
  };

  // The memory the system has available, in bytes; nothing when unknown.
  using AvailableMemory = std::function<std::optional<int64_t>()>;

  // The context gives the base's reading its collaborators and the builds
  // their random source; it outlives the dialog.
  MainDialog(RunContext& context, UserDialogs& dialogs, AvailableMemory availableMemory = AvailableMemoryBytes);

  // The opening sequence: asks for the base file (unless path names one)
  // and loads it; a file that does not load is named with its cause in one
  // message, and the prompt comes again. Ended when the prompt was
  // cancelled or failed: the window then closes without a question.
  Opening Open(const std::optional<std::string>& path = std::nullopt);

  std::optional<DialogControl> ChooseTopology(UnitTopology topology, const MainDialogInput& input);
  // A text edited, or a check box clicked.
  std::optional<DialogControl> ChangeValue(const MainDialogInput& input);
  void SelectEntry(int index);
  std::optional<DialogControl> ChooseDistribution(ScatterDistribution distribution, const MainDialogInput& input);
  // The amplitude edit lost the focus: its value goes to the selected entry.
  std::optional<DialogControl> LeaveAmplitude(const MainDialogInput& input);
  void OpenMobility();
  // Builds and saves. A build needing more memory than is available is
  // started only when the user insists; a failed save names the file and
  // the cause and asks for the file again, keeping the built model.
  CreateResult Create(const MainDialogInput& input);
  // Cancel, Escape or the window's close button: true when the window may
  // close ("Exiting without saving?" answered Yes).
  bool ConfirmCancel();

  // What the controls show.
  const std::string& PathText() const { return pathText_; }
  const std::string& BaseStatistics() const { return baseStatistics_; }
  const StatisticsTexts& Statistics() const { return statistics_; }
  MainDialogInput Written() const;
  UnitTopology Topology() const { return settings_.topology; }
  // Enable rule: the controls (picture, edits, check boxes) of the chosen
  // topology are enabled, those of the two others disabled; disabled
  // controls keep their values.
  bool ControlsEnabled(UnitTopology controlsOf) const { return settings_.topology == controlsOf; }
  const HeterogeneityPanel& Panel() const { return panel_; }

  const ExtensionSettings& Settings() const { return settings_; }
  const ModelDocument& Document() const { return document_; }

 private:
  std::optional<std::string> LoadBase(const std::string& path);
  std::optional<DialogControl> Read(const MainDialogInput& input);
  bool FitsInMemory();
  bool Save(const std::string& path);
  void RefreshStatistics();
  void RefreshAll();
  bool Extend();

  // Its source of scattered values is never seeded: every run draws the
  // same sequence, and a second Create continues it.
  RunContext& context_;
  UserDialogs& dialogs_;
  AvailableMemory availableMemory_;
  ModelDocument document_;
  ExtensionSettings settings_ = ExtensionSettings::StartValues();
  std::string pathText_;
  std::string baseStatistics_;
  StatisticsTexts statistics_;
  HeterogeneityPanel panel_;
};

}  // namespace plexa
