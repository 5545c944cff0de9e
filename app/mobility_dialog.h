#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/model.h"

namespace plexa {

class UserDialogs;

// The logic of the "Metabolite Mobility" dialog: it edits the mobile flag and
// the transport rate of the base metabolites on a copy of the base model,
// ten metabolites to a page.
//
// The page shows metabolites first ... end-1 in rows 0 ... end-first-1; the
// other rows are hidden. "&More..." moves first to end and end to
// min(end + 10, M); from the last page it returns to the first page. A
// page's values reach the copy only when the page is stored (by "&More..."
// or OK), and the copy reaches the document only through OK.
class MobilityDialog {
 public:
  static constexpr int kRowsPerPage = 10;

  // What one row of controls holds.
  struct Row {
    bool visible = false;
    std::string name;
    bool mobile = false;
    std::string rate = "1";
    // The rate edit is enabled only while the box is ticked.
    bool rateEnabled = false;
  };
  // What the user can change in one row.
  struct RowInput {
    bool mobile = false;
    std::string rate;
  };
  using Inputs = std::array<RowInput, kRowsPerPage>;

  // Copies base; shows the first page.
  MobilityDialog(const Model& base, UserDialogs& dialogs);

  // Each handler reads the dialog first: every rate edit, hidden rows
  // included, must hold a number. When one does not, the user is told, the
  // handler does nothing more and returns that row for the focus.
  std::optional<int> ClickCheckBox(int row, const Inputs& inputs);
  std::optional<int> More(const Inputs& inputs);
  // OK: stores the page; the model is then complete.
  std::optional<int> Accept(const Inputs& inputs);

  const std::array<Row, kRowsPerPage>& Rows() const { return rows_; }
  bool MoreVisible() const { return model_.metaboliteCount > kRowsPerPage; }
  int First() const { return first_; }
  int End() const { return end_; }
  Model& EditedModel() { return model_; }

 private:
  std::optional<int> Read(const Inputs& inputs);
  void StorePage();
  void TurnPage();
  void ShowPage();

  Model model_;
  UserDialogs& dialogs_;
  std::array<Row, kRowsPerPage> rows_;
  int first_ = 0;
  int end_ = 0;
  bool lastPage_ = false;
};

}  // namespace plexa
