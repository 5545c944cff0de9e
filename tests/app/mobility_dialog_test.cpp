/*
 * Exercises the paged list in which metabolites are marked mobile and given transport rates,
 * without a window. InputsOf stands in for the window: it copies the rows on display into inputs,
 * which a test edits and passes to ClickCheckBox, More or Accept. All three read the inputs first
 * and return the row whose rate fails, or nothing. More and Accept then store the page in the
 * dialog's own copy of the model, while a click merely updates the row on display.
 */
#include "app/mobility_dialog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/fake_user_dialogs.h"

namespace plexa {
namespace {

using testing::FakeUserDialogs;

// Builds a model whose metabolites are named S0, S1 and so on, so the name in the first row tells
// which metabolite a page starts at.
Model ModelWithMetabolites(int count) {
  Model model;
  model.Reset(0, count, count, 0, 1, "paging");
  for (int i = 0; i < count; ++i) model.metabolites[i].name = "S" + std::to_string(i);
  return model;
}

// What the controls hold, as the window would pass them on.
MobilityDialog::Inputs InputsOf(const MobilityDialog& dialog) {
  // Copies hidden rows as well, since the handlers take a full page of inputs even when the last
  // page is shorter.
  MobilityDialog::Inputs inputs;
  for (int j = 0; j < MobilityDialog::kRowsPerPage; ++j) {
    inputs[j] = {dialog.Rows()[j].mobile, dialog.Rows()[j].rate};
  }
  return inputs;
}

int VisibleRows(const MobilityDialog& dialog) {
  int visible = 0;
  for (const auto& row : dialog.Rows()) visible += row.visible;
  return visible;
}

// The ranges are half open: {20, 25} covers S20 to S24, five visible rows. The number of clicks on
// More is one less than the number of pages listed.
struct PagingCase {
  int metabolites;
  bool moreVisible;
  // (first, end) of the first page and after each "&More...".
  std::vector<std::pair<int, int>> pages;
};

TEST(MobilityDialogTest, MoreWalksForwardAndReturnsToTheFirstPage) {
  // The counts sit around the page size of 10: 20 fills two pages and must not give an empty
  // third, 11 leaves one row on the second, and 10 fits on one page, so More is hidden.
  const PagingCase cases[] = {
      {25, true, {{0, 10}, {10, 20}, {20, 25}, {0, 10}, {10, 20}}},
      {20, true, {{0, 10}, {10, 20}, {0, 10}}},
      {11, true, {{0, 10}, {10, 11}, {0, 10}}},
      {10, false, {{0, 10}}},
      {3, false, {{0, 3}}},
  };
  for (const PagingCase& c : cases) {
    FakeUserDialogs dialogs;
    const Model base = ModelWithMetabolites(c.metabolites);
    MobilityDialog dialog(base, dialogs);
    EXPECT_EQ(dialog.MoreVisible(), c.moreVisible) << c.metabolites;
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
      // The first page is checked as the dialog opens, before any click.
      if (page > 0) {
        ASSERT_FALSE(dialog.More(InputsOf(dialog)));
      }
      const auto [first, end] = c.pages[page];
      EXPECT_EQ(dialog.First(), first) << c.metabolites << " page " << page;
      EXPECT_EQ(dialog.End(), end) << c.metabolites << " page " << page;
      EXPECT_EQ(VisibleRows(dialog), end - first) << c.metabolites << " page " << page;
      EXPECT_EQ(dialog.Rows()[0].name, "S" + std::to_string(first));
    }
  }
}

TEST(MobilityDialogTest, PagesReachTheCopyWhenStoredAndTheBaseNever) {
  FakeUserDialogs dialogs;
  const Model base = ModelWithMetabolites(12);
  MobilityDialog dialog(base, dialogs);
  auto inputs = InputsOf(dialog);
  inputs[2] = {true, "0.5"};
  ASSERT_FALSE(dialog.ClickCheckBox(2, inputs));
  EXPECT_TRUE(dialog.Rows()[2].rateEnabled);
  EXPECT_EQ(dialog.EditedModel().metabolites[2].mobile, 0) << "a tick waits for the page to be stored";

  // Leaving the page stores it, so the tick and the rate of row 2 now reach the copy.
  ASSERT_FALSE(dialog.More(inputs));
  EXPECT_EQ(dialog.EditedModel().metabolites[2].mobile, 1);
  EXPECT_EQ(dialog.EditedModel().TransportRate(2), 0.5);

  inputs = InputsOf(dialog);
  // On the second page row 1 is metabolite 10 + 1 = 11, the last of the twelve.
  inputs[1] = {true, "1e-7"};
  ASSERT_FALSE(dialog.Accept(inputs));
  EXPECT_EQ(dialog.EditedModel().metabolites[11].mobile, 1);
  EXPECT_EQ(dialog.EditedModel().TransportRate(11), 1e-7);
  EXPECT_EQ(base.metabolites[2].mobile, 0);

  // Back on the first page the stored values show in "%lg".
  ASSERT_FALSE(dialog.More(InputsOf(dialog)));
  // Accept left the dialog on the second page, and More from the last page returned to the first.
  EXPECT_TRUE(dialog.Rows()[2].mobile);
  EXPECT_EQ(dialog.Rows()[2].rate, "0.5");
  ASSERT_FALSE(dialog.More(InputsOf(dialog)));
  // Typed as 1e-7 but shown as 1e-07, because the format writes at least two digits of the
  // exponent.
  EXPECT_EQ(dialog.Rows()[1].rate, "1e-07");
}

TEST(MobilityDialogTest, UntickingDisablesTheRateAndClearsTheFlag) {
  FakeUserDialogs dialogs;
  Model base = ModelWithMetabolites(2);
  // The flag is set in the base before the dialog is built from it, so the row starts out ticked
  // with its rate enabled.
  base.metabolites[1].mobile = 1;
  base.SetTransportRate(1, 0.001);
  MobilityDialog dialog(base, dialogs);
  EXPECT_TRUE(dialog.Rows()[1].rateEnabled);
  EXPECT_EQ(dialog.Rows()[1].rate, "0.001");
  auto inputs = InputsOf(dialog);
  inputs[1].mobile = false;
  // The click disables the rate on display; the flag in the copy is cleared when Accept stores the
  // page.
  ASSERT_FALSE(dialog.ClickCheckBox(1, inputs));
  EXPECT_FALSE(dialog.Rows()[1].rateEnabled);
  ASSERT_FALSE(dialog.Accept(inputs));
  EXPECT_EQ(dialog.EditedModel().metabolites[1].mobile, 0);
}

TEST(MobilityDialogTest, ARateThatIsNotANumberStopsEveryHandler) {
  // The last case is negative by the smallest of margins, so a check that tolerates values close
  // to 0 would let it through.
  const struct {
    const char* rate;
    const char* message;
  } cases[] = {
      {"fast", "Please enter a number."},
      {"-0.5", "Please enter a rate constant of 0 or more."},
      {"-1e-300", "Please enter a rate constant of 0 or more."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    FakeUserDialogs dialogs;
    const Model base = ModelWithMetabolites(15);
    MobilityDialog dialog(base, dialogs);
    auto inputs = InputsOf(dialog);
    // Row 0 is valid and comes before the bad row 4. If rows were stored one by one as they are
    // read, its tick would reach the copy before the failure.
    inputs[0] = {true, "0.25"};
    inputs[4] = {true, c.rate};

    // The click is on row 0, yet row 4 is returned: a click reads the whole page and refuses to
    // act if a rate on it is bad. Hence the rate of row 0 stays disabled.
    EXPECT_EQ(dialog.ClickCheckBox(0, inputs), 4);
    EXPECT_FALSE(dialog.Rows()[0].rateEnabled);
    EXPECT_EQ(dialog.More(inputs), 4);
    EXPECT_EQ(dialog.First(), 0) << "the page stays";
    EXPECT_EQ(dialog.Accept(inputs), 4);
    EXPECT_EQ(dialog.EditedModel().metabolites[0].mobile, 0) << "nothing is stored";
    EXPECT_EQ(dialog.EditedModel().TransportRate(4), 1);
    // One message from each of the three handlers, all with the same text.
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>(3, c.message));
  }
  FakeUserDialogs dialogs;
  const Model base = ModelWithMetabolites(15);
  MobilityDialog dialog(base, dialogs);
  auto inputs = InputsOf(dialog);

  // Hidden rows are read too.
  ASSERT_FALSE(dialog.More(InputsOf(dialog)));
  // The second page of 15 metabolites fills rows 0 to 4, so row 8 is hidden. Its empty rate still
  // fails and is returned as the row.
  inputs = InputsOf(dialog);
  inputs[8].rate = "";
  EXPECT_EQ(dialog.Accept(inputs), 8);
}

}  // namespace
}  // namespace plexa
