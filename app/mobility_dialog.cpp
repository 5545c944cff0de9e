/*
 * Pages through the metabolites of a private model copy, ten rows at a time. Every handler first
 * passes the typed inputs through Read, which either copies all of them into rows_ or returns the
 * failing row and changes nothing. StorePage then moves rows_ into the model, and ShowPage refills
 * rows_ from it; first_ and end_ tell both which metabolites the rows stand for.
 */
#include "app/mobility_dialog.h"

#include <algorithm>

#include "app/dialog_numbers.h"
#include "app/user_dialogs.h"

namespace plexa {
namespace {

constexpr std::string_view kNegativeRateMessage = "Please enter a rate constant of 0 or more.";

}  // namespace

MobilityDialog::MobilityDialog(const Model& base, UserDialogs& dialogs) : model_(base), dialogs_(dialogs) {
  end_ = std::min(model_.metaboliteCount, kRowsPerPage);
  ShowPage();
}

std::optional<int> MobilityDialog::ClickCheckBox(int row, const Inputs& inputs) {
  if (auto failed = Read(inputs)) return failed;
  // Read has just copied the new tick into rows_, so the edit follows it; row indexes the array
  // unchecked and must be 0 to 9.
  rows_[row].rateEnabled = rows_[row].mobile;
  return std::nullopt;
}

std::optional<int> MobilityDialog::More(const Inputs& inputs) {
  if (auto failed = Read(inputs)) return failed;
  // Storing must precede turning, because StorePage finds its metabolites through first_ and end_.
  StorePage();
  TurnPage();
  ShowPage();
  return std::nullopt;
}

std::optional<int> MobilityDialog::Accept(const Inputs& inputs) {
  if (auto failed = Read(inputs)) return failed;
  StorePage();
  return std::nullopt;
}

// The controls take what the user typed only when every rate is a number
// of 0 or more: a negative rate constant would move mass against its
// gradient, which "plexa build --mobile" refuses as well.
std::optional<int> MobilityDialog::Read(const Inputs& inputs) {
  for (int j = 0; j < kRowsPerPage; ++j) {
    if (!IsNumber(inputs[j].rate)) {
      dialogs_.ShowMessage(kEnterNumberMessage, DialogIcon::Exclamation);
      return j;
    }
    double rate = 0;
    // A text that passes IsNumber but that ScanRate rejects is accepted here, and StorePage then
    // leaves the model's rate unchanged.
    if (ScanRate(inputs[j].rate, rate) && rate < 0) {
      dialogs_.ShowMessage(kNegativeRateMessage, DialogIcon::Exclamation);
      return j;
    }
  }
  for (int j = 0; j < kRowsPerPage; ++j) {
    rows_[j].mobile = inputs[j].mobile;
    rows_[j].rate = inputs[j].rate;
  }
  return std::nullopt;
}

void MobilityDialog::StorePage() {
  for (int j = 0; j < end_ - first_; ++j) {
    Metabolite& metabolite = model_.metabolites[first_ + j];
    metabolite.mobile = rows_[j].mobile ? 1 : 0;
    // A rate left as it was spreads no list over a large model.
    const int32_t index = first_ + j;
    double rate = model_.TransportRate(index);
    if (ScanRate(rows_[j].rate, rate) && rate != model_.TransportRate(index)) model_.SetTransportRate(index, rate);
  }
}

void MobilityDialog::TurnPage() {
  // With 23 metabolites the pages run 0-10, 10-20, 20-23, then 0-10 again.
  if (lastPage_) {
    lastPage_ = false;
    first_ = 0;
    end_ = kRowsPerPage;
    return;
  }
  first_ = end_;
  end_ += kRowsPerPage;
  if (end_ >= model_.metaboliteCount) {
    end_ = model_.metaboliteCount;
    lastPage_ = true;
  }
}

void MobilityDialog::ShowPage() {
  for (int j = 0; j < kRowsPerPage; ++j) {
    Row& row = rows_[j];
    row.visible = j < end_ - first_;
    // A hidden row keeps its earlier text, initially "1", which Read still checks.
    if (!row.visible) continue;
    const Metabolite& metabolite = model_.metabolites[first_ + j];
    row.name = metabolite.name;
    row.rate = FormatShort(model_.TransportRate(first_ + j));
    row.mobile = metabolite.mobile != 0;
    row.rateEnabled = row.mobile;
  }
}

}  // namespace plexa
