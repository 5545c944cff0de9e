/*
 * Runs the plexa program's fit and optimise commands inside the test process and checks what a
 * user would see: exit code, output, messages and written files. A test first saves fit.zym into
 * the fixture's temporary folder, then runs a command line there, then reads the files back from
 * disk. The folder is the only link between these steps, so the model must be saved before a
 * command names it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fitting_fixture.h"
#include "support/plexa_program.h"

namespace plexa {
namespace {

class FitCommandTest : public testing::ExchangeFitTest {
 protected:
  // The command runs with the fixture's folder as its place of work, so relative names such as
  // fit.zym resolve there.
  testing::CommandResult Run(const std::string& arguments) {
    testing::CommandResult result{};
    result.exitCode = testing::RunPlexaInProcess(folder_.path(), arguments, result.out, result.err);
    return result;
  }

  void SaveFitModel(bool setModel) {
    ModelDocument document(Context());
    SetUpExchangeFit(document);
    document.tasks.fitMethod = "Levenberg-Marquardt";
    // Five values, one for each INDEX 0 to 4 that --method-parameter accepts.
    document.tasks.methodParameters = {200, 1e-9, 1, 1, 1};
    document.tasks.fitSetModel = setModel;
    const Status saved = document.SaveFile((folder_ / "fit.zym").string());
    ASSERT_TRUE(saved) << saved.message();
  }

  // The forward constant R1.k1 of a model file.
  double FittedK1(const char* name) {
    // Loads into a fresh document, so the value returned comes from the file on disk and not from
    // the document that was saved.
    ModelDocument document(Context());
    const Status loaded = document.LoadFile((folder_ / name).string());
    EXPECT_TRUE(loaded) << loaded.message();
    return document.model.steps[0].parameters[0];
  }
};

TEST_F(FitCommandTest, WritesTheResultTheModelTheResidualsAndThePicture) {
  SaveFitModel(false);
  const testing::CommandResult result =
      Run("fit fit.zym --json --out fitted.zym --residuals-out residuals.txt --plot-out fit.png");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["method"], "Levenberg-Marquardt");
  EXPECT_EQ(json["residuals"], 40);
  const double k1 = json["parameters"][0]["value"];
  EXPECT_NEAR(k1, kTrueK1, 0.03);
  // Exact equality: the constant must come through both the JSON text and the model file without
  // rounding.
  EXPECT_EQ(FittedK1("fitted.zym"), k1);
  EXPECT_EQ(FittedK1("fit.zym"), 2.0) << "without SetModel the model file stays as it was";
  const std::string residuals = testing::ReadWholeFile(folder_ / "residuals.txt");
  // A result of 0 from rfind at position 0 means the text starts with this title line and first
  // time.
  EXPECT_EQ(residuals.rfind("Time\t[A]\t[B]\n0.25\t", 0), 0u) << residuals;
  // One title line plus 20 data rows; with two columns, [A] and [B], that gives the 40 residuals
  // above.
  EXPECT_EQ(std::count(residuals.begin(), residuals.end(), '\n'), 21);
  EXPECT_GT(std::filesystem::file_size(folder_ / "fit.png"), 1000u);
}

TEST_F(FitCommandTest, SetModelWritesTheFittedValuesIntoTheModelFile) {
  SaveFitModel(true);
  const testing::CommandResult result = Run("fit fit.zym");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("note: wrote the result into fit.zym (SetModel=1)"), std::string::npos) << result.err;
  EXPECT_NEAR(FittedK1("fit.zym"), kTrueK1, 0.03);
}

TEST_F(FitCommandTest, RefusalsNameTheirCause) {
  SaveFitModel(false);
  const std::string example = std::string(PLEXA_SOURCE_DIR) + "/examples/feedback_loop.zym";
  const struct {
    std::string arguments;
    int exitCode;
    // Searched for as a substring of the error output, so more text may follow it.
    std::string message;
  } cases[] = {
      {"fit fit.zym --method Simplex", 1, "error: the method 'Simplex' is none of Levenberg-Marquardt"},
      {"fit fit.zym --plugin ./absent.so", 1, "error: cannot load the plug-in ./absent.so"},
      {"fit fit.zym --method-parameter 7=1", 2, "error: --method-parameter takes INDEX=VALUE, INDEX 0 to 4"},
      {"fit fit.zym --plot-out fit.bmp", 1, "error: cannot draw fit.bmp: the name must end in .png or .svg"},
      {"optimise '" + example + "' --out /nonexistent/folder/x.zym", 1,
       "error: cannot write /nonexistent/folder/x.zym: No such file or directory"},
  };
  for (const auto& c : cases) {
    const testing::CommandResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
}

}  // namespace
}  // namespace plexa
