#include "app/main_dialog.h"

#include <filesystem>
#include <new>

#include "app/available_memory.h"
#include "app/collected_messages.h"
#include "app/dialog_numbers.h"
#include "app/extend_document.h"
#include "app/mobility_dialog.h"
#include "app/user_dialogs.h"
#include "extension/build_estimate.h"

namespace plexa {
namespace {

constexpr std::string_view kPromptFailedMessage = "Error opening file. The program must terminate!";
constexpr std::string_view kExitQuestion = "Exiting without saving?";
constexpr std::string_view kOutOfMemoryMessage = "There is not enough memory to build the extended model.";
constexpr std::string_view kMobilityFailedMessage =
    "An error has occurred creating this dialog box.\nContact author with details, please.";

// Read passes this limit's text, "1e300", separately for the message, so the two must change
// together.
constexpr double kMaxAmplitude = 1e300;

std::string Counted(int64_t count, const char* what) { return std::to_string(count) + " " + what; }

// Reads one edit into value, or tells the user what it accepts.
template <typename Value>
bool Take(EditReading<Value> reading, Value& value, UserDialogs& dialogs) {
  if (const auto* message = std::get_if<std::string>(&reading)) {
    dialogs.ShowMessage(*message, DialogIcon::Exclamation);
    return false;
  }
  value = std::get<Value>(reading);
  return true;
}

}  // namespace

MainDialog::MainDialog(RunContext& context, UserDialogs& dialogs, AvailableMemory availableMemory)
    : context_(context), dialogs_(dialogs), availableMemory_(std::move(availableMemory)), document_(context.Models()) {}

MainDialog::Opening MainDialog::Open(const std::optional<std::string>& path) {
  std::optional<std::string> given;
  if (path) given = std::filesystem::absolute(*path).string();
  // A base that does not load is named with its cause, and the prompt
  // comes again: the window would otherwise hold an empty model that no
  // control can replace.
  for (;;) {
    FilePromptResult prompt;
    if (given) {
      prompt = {FilePromptResult::Outcome::Chosen, *given};
      given.reset();
    } else {
      prompt = dialogs_.PromptBaseFile();
    }
    if (prompt.outcome == FilePromptResult::Outcome::Cancelled) return Opening::Ended;
    if (prompt.outcome == FilePromptResult::Outcome::Failed) {
      dialogs_.ShowMessage(kPromptFailedMessage, DialogIcon::Exclamation);
      return Opening::Ended;
    }
    if (const std::optional<std::string> problem = LoadBase(prompt.path)) {
      dialogs_.ShowMessage(*problem, DialogIcon::Exclamation);
      continue;
    }
    pathText_ = prompt.path;
    break;
  }
  const Model& base = document_.model;
  settings_ = ExtensionSettings::StartValues();
  settings_.baseFileName = BaseFileName(pathText_);
  baseStatistics_ = Counted(base.metaboliteCount, "metabolites, ") + Counted(base.stepCount, "steps, ") +
                    Counted(base.compartmentCount, "compartments");
  RefreshAll();
  return Opening::Ready;
}

// Only a regular file is a base: a device such as /dev/zero never ends, and
// a FIFO without a writer would hold the window before it shows. The
// document's own messages about a failure are folded into one, which names
// the file, the line and the first cause the reader gave.
std::optional<std::string> MainDialog::LoadBase(const std::string& path) {
  const std::string named = "The base file " + path;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    document_.Reset();
    return named + " is not a regular file and cannot be loaded.";
  }
  CollectedMessages collected(context_.messages);
  Status loaded;
  try {
    loaded = document_.LoadFile(path, context_.Models().WithMessages(collected));
    if (loaded.ok()) {
      collected.Replay();
      return std::nullopt;
    }
  } catch (const std::bad_alloc&) {
    document_.Reset();
    return named + " needs more memory than there is to load it.";
  }
  std::string message = named + " could not be loaded:\n" + loaded.message() + ".";
  if (!collected.Shown().empty()) message += "\n" + collected.Shown().front().text;
  return message;
}

std::optional<DialogControl> MainDialog::Read(const MainDialogInput& input) {
  // The edits are read into a copy that replaces settings_ only after the last one has passed. If
  // gridRows is valid but gridColumns is not, the new row count is dropped with the copy.
  ExtensionSettings read = settings_;
  double amplitude = 0;
  struct WholeEdit {
    const std::string& text;
    uint32_t max;
    uint32_t& value;
    DialogControl control;
  };
  // The value members refer into the copy, so Take writes straight to its fields. There are two
  // tables because the amplitude, a real number, is read between them; their order decides which
  // invalid edit is reported first.
  const WholeEdit before[] = {
      {input.soupUnits, kMaxSoupUnits, read.soupUnits, DialogControl::SoupUnits},
      {input.gridRows, kMaxGridSide, read.gridRows, DialogControl::GridRows},
      {input.gridColumns, kMaxGridSide, read.gridColumns, DialogControl::GridColumns},
  };
  const WholeEdit after[] = {
      {input.gridInSoupRows, kMaxGridSide, read.gridInSoupRows, DialogControl::GridInSoupRows},
      {input.gridInSoupColumns, kMaxGridSide, read.gridInSoupColumns, DialogControl::GridInSoupColumns},
  };
  for (const WholeEdit& edit : before) {
    if (!Take(ReadWholeNumber(edit.text, 1, edit.max), edit.value, dialogs_)) return edit.control;
  }
  if (!Take(ReadRealNumber(input.amplitude, 0, kMaxAmplitude, "0", "1e300"), amplitude, dialogs_)) {
    return DialogControl::Amplitude;
  }
  for (const WholeEdit& edit : after) {
    if (!Take(ReadWholeNumber(edit.text, 1, edit.max), edit.value, dialogs_)) return edit.control;
  }
  read.soupReactionsInExternal = input.soupReactionsInExternal;
  read.gridInSoupReactionsInExternal = input.gridInSoupReactionsInExternal;
  read.singleUnit = input.singleUnit;
  settings_ = std::move(read);
  // This changes only the shown amplitude. The selected Scatter record gets it when SetAmplitude
  // is called, in LeaveAmplitude or Create.
  panel_.SetShownAmplitude(amplitude);
  return std::nullopt;
}

MainDialogInput MainDialog::Written() const {
  MainDialogInput written;
  written.soupUnits = std::to_string(settings_.soupUnits);
  written.gridRows = std::to_string(settings_.gridRows);
  written.gridColumns = std::to_string(settings_.gridColumns);
  // The edit shows 15 significant digits, so a value that needs more is rounded when this text is
  // read back.
  written.amplitude = FormatEditValue(panel_.Amplitude());
  written.gridInSoupRows = std::to_string(settings_.gridInSoupRows);
  written.gridInSoupColumns = std::to_string(settings_.gridInSoupColumns);
  written.soupReactionsInExternal = settings_.soupReactionsInExternal;
  written.gridInSoupReactionsInExternal = settings_.gridInSoupReactionsInExternal;
  written.singleUnit = settings_.singleUnit;
  return written;
}

std::optional<DialogControl> MainDialog::ChooseTopology(UnitTopology topology, const MainDialogInput& input) {
  // Reading comes before the switch, so an invalid edit keeps the old topology in force.
  if (auto failed = Read(input)) return failed;
  settings_.topology = topology;
  RefreshStatistics();
  return std::nullopt;
}

std::optional<DialogControl> MainDialog::ChangeValue(const MainDialogInput& input) {
  if (auto failed = Read(input)) return failed;
  RefreshStatistics();
  return std::nullopt;
}

void MainDialog::SelectEntry(int index) { panel_.Select(index); }

std::optional<DialogControl> MainDialog::ChooseDistribution(ScatterDistribution distribution,
                                                            const MainDialogInput& input) {
  if (auto failed = Read(input)) return failed;
  panel_.SetDistribution(distribution);
  return std::nullopt;
}

std::optional<DialogControl> MainDialog::LeaveAmplitude(const MainDialogInput& input) {
  if (auto failed = Read(input)) return failed;
  // Not a no-op: Read has just put the typed value into the panel's shown amplitude, and this call
  // copies it into the selected entry's record.
  panel_.SetAmplitude(panel_.Amplitude());
  return std::nullopt;
}

void MainDialog::OpenMobility() {
  if (document_.model.metaboliteCount == 0) return;
  // The optional lets the constructor run inside the try block while the dialog object outlives
  // it.
  std::optional<MobilityDialog> mobility;
  try {
    mobility.emplace(document_.model, dialogs_);
  } catch (const std::bad_alloc&) {
    dialogs_.ShowMessage(kMobilityFailedMessage, DialogIcon::Exclamation);
    return;
  }
  // Only a dialog that ends with true hands its model over; otherwise the document's model is not
  // replaced and nothing needs refreshing.
  if (!dialogs_.RunMobilityDialog(*mobility)) return;
  document_.model = std::move(mobility->EditedModel());
  RefreshAll();
}

// The statistics show the sizes that "Create" would give the extended
// model; ComputeStatistics counts the mobile metabolites from the records,
// as the build does.
void MainDialog::RefreshStatistics() {
  const ExtensionStatistics figures = ComputeStatistics(document_.model, settings_);
  statistics_.units = Counted(figures.units, "units");
  statistics_.compartments = Counted(figures.compartments, "compartments");
  statistics_.metabolites = Counted(figures.metabolites, "metabolites");
  statistics_.mobileMetabolites = Counted(figures.mobileMetabolites, "mobile metabolites");
  statistics_.steps = Counted(figures.steps, "steps");
}

// After the document's model was replaced: the list entries referred to the
// records that are gone.
void MainDialog::RefreshAll() {
  RefreshStatistics();
  // Filling also moves the selection back to entry 0.
  panel_.Fill(document_.model);
}

MainDialog::CreateResult MainDialog::Create(const MainDialogInput& input) {
  // The values shown are the values built: a typed amplitude counts even
  // when its edit still has the focus.
  if (auto failed = Read(input)) return {CreateOutcome::Stayed, failed};
  if (panel_.AmplitudeEnabled()) panel_.SetAmplitude(panel_.Amplitude());
  if (!FitsInMemory()) return {};
  if (!Extend()) return {};
  RefreshAll();

  // A save that fails keeps the window and the built model: the user learns
  // why and chooses again.
  for (;;) {
    const FilePromptResult prompt = dialogs_.PromptOutputFile(document_.directory);
    switch (prompt.outcome) {
      case FilePromptResult::Outcome::Chosen:
        if (Save(prompt.path)) return {CreateOutcome::Finished, std::nullopt};
        continue;
      case FilePromptResult::Outcome::Cancelled:
        if (dialogs_.AskYesNo(kExitQuestion, DialogIcon::Question)) return {CreateOutcome::Finished, std::nullopt};
        return {};
      case FilePromptResult::Outcome::Failed:
        dialogs_.ShowMessage(kPromptFailedMessage, DialogIcon::Exclamation);
        return {CreateOutcome::Finished, std::nullopt};
    }
  }
}

// As "plexa build" does without --force: a build that needs more memory
// than the system has available is not started unless the user insists.
bool MainDialog::FitsInMemory() {
  const BuildEstimate estimate = EstimateBuild(ComputeStatistics(document_.model, settings_));
  const std::optional<int64_t> available = availableMemory_ ? availableMemory_() : std::nullopt;
  if (!available || estimate.memoryBytes <= *available) return true;
  return dialogs_.AskYesNo("The extended model needs about " + FormatBytes(estimate.memoryBytes) +
                               " of memory, but only " + FormatBytes(*available) +
                               " are available.\nBuild it anyway?",
                           DialogIcon::Exclamation);
}

bool MainDialog::Save(const std::string& path) {
  Status saved;
  {
    // The document's own words for the failure say what its failure says.
    CollectedMessages collected(context_.messages);
    dialogs_.RunLongTask("Saving " + path, [&](const BuildProgress&) { saved = document_.SaveFile(path, collected); });
  }
  if (saved.ok()) return true;
  dialogs_.ShowMessage("The extended model could not be saved to " + path + ":\n" + saved.message() +
                           ".\nChoose another file, or cancel.",
                       DialogIcon::Exclamation);
  return false;
}

// Builds off the user's sight; the document keeps its model when the build
// cannot be done.
bool MainDialog::Extend() {
  Status built;
  bool outOfMemory = false;
  dialogs_.RunLongTask("Building the extended model", [&](const BuildProgress& report) {
    try {
      built = ExtendDocument(document_, settings_, context_.random, report);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  });
  if (outOfMemory) {
    dialogs_.ShowMessage(kOutOfMemoryMessage, DialogIcon::Exclamation);
    return false;
  }
  if (!built.ok()) {
    dialogs_.ShowMessage(AsSentence(built.message()), DialogIcon::Exclamation);
    return false;
  }
  return true;
}

bool MainDialog::ConfirmCancel() { return dialogs_.AskYesNo(kExitQuestion, DialogIcon::Exclamation); }

}  // namespace plexa
