/*
 * Checks that a model written as SBML still means what it meant before. One group of tests keeps
 * the libSBML document in memory, runs libSBML's own checks on it and compares each written
 * kinetic law with the model's rate function at the initial state. Another group saves to a
 * temporary folder and reads the file back with libSBML, to cover the writing itself. The test of
 * every built-in law does both and then imports its file, so that a law has to be recognised as
 * well as computed. Identifier making is tested apart, without a model.
 */
#include "sbml/sbml_export.h"
#include "sbml/sbml_import.h"

#include <gtest/gtest.h>
#include <sbml/SBMLTypes.h>

#include <cmath>
#include <string>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/kinetic_type_database.h"
#include "modelfile/model_document.h"
#include "sbml/sbml_ids.h"
#include "support/kinetic_types_fixture.h"
#include "support/sbml_calls.h"
#include "support/temporary_folder.h"
#include "sbml/sbml_math_evaluator.h"

namespace plexa {
namespace {

class SbmlExportTest : public testing::BuiltInTypesTest {
 protected:
  // A failed export is reported here but doesn't stop the test, so null can come back and callers
  // assert on the pointer before they use it.
  static std::unique_ptr<::SBMLDocument> Export(const ModelDocument& document) {
    std::string failure;
    std::unique_ptr<::SBMLDocument> sbml = testing::ExportSbml(document, failure);
    EXPECT_NE(sbml, nullptr) << failure;
    return sbml;
  }

  // Errors of libSBML's own checks, warnings left aside.
  static std::vector<std::string> ConsistencyErrors(::SBMLDocument& sbml) {
    // The check puts its findings into the document's error log, which the loop then reads.
    sbml.checkConsistency();
    std::vector<std::string> errors;
    for (unsigned i = 0; i < sbml.getNumErrors(); ++i) {
      const ::SBMLError* error = sbml.getError(i);
      // Fatal ranks above error in libSBML's severities, so this comparison takes in both.
      if (error->getSeverity() >= LIBSBML_SEV_ERROR) errors.push_back(error->getMessage());
    }
    return errors;
  }

  // A grid of side x side units of the exchange example, A mobile.
  void ExpectValidGrid(uint32_t side, bool checkConsistency);

  // Every reaction's kinetic law, evaluated from the SBML at the initial
  // state, against the model's own rate law at the same state.
  static void ExpectTheModelsRates(const Model& model, const ::SBMLDocument& sbml) {
    // The rate functions read amounts in row order, not in metabolite order, so each value goes to
    // the slot that rowPosition names. An amount is concentration times volume: 0.4 in a volume of
    // 1.7 gives 0.68.
    std::vector<double> amounts(model.metaboliteCount);
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      const Metabolite& metabolite = model.metabolites[m];
      amounts[model.rowPosition[m]] = metabolite.concentration * model.compartments[metabolite.compartment].volume;
    }
    const testing::SbmlMathEvaluator evaluator(*sbml.getModel());
    // Reactions and steps are paired by index below, so the export has to keep the order of the
    // steps. Equal counts also keep getReaction(s) from returning null.
    ASSERT_EQ(sbml.getModel()->getNumReactions(), static_cast<unsigned>(model.stepCount));
    for (int32_t s = 0; s < model.stepCount; ++s) {
      const Step& step = model.steps[s];
      const double expected = static_cast<double>(step.kineticType->rate(model, amounts.data(), s));
      const long double written = evaluator.Rate(*sbml.getModel()->getReaction(s));
      // The tolerance is relative, so an expected rate of zero must be met exactly. A NaN on
      // either side fails too, as no comparison with NaN holds.
      EXPECT_LE(std::fabs(static_cast<double>(written) - expected), 1e-12 * std::fabs(expected))
          << step.name << " (" << step.kineticTypeName << "): " << expected << " vs " << static_cast<double>(written);
    }
  }
};

// Runs each shipped example through the in-memory export, where the title, the species count and
// the rates must all match the loaded model.
TEST_F(SbmlExportTest, ExamplesKeepTheirRatesAndPassTheConsistencyCheck) {
  for (const char* example : {"glycolysis.zym", "branched_pathway.zym", "exchange.zym", "feedback_loop.zym"}) {
    SCOPED_TRACE(example);
    ModelDocument document(Context());
    ASSERT_EQ(document.Load(std::string(PLEXA_SOURCE_DIR) + "/examples/" + example), 1);
    std::unique_ptr<::SBMLDocument> sbml = Export(document);
    ASSERT_NE(sbml, nullptr);
    EXPECT_EQ(ConsistencyErrors(*sbml), std::vector<std::string>{});
    const ::Model& written = *sbml->getModel();
    EXPECT_EQ(written.getName(), document.model.title);
    EXPECT_EQ(written.getNumSpecies(), static_cast<unsigned>(document.model.metaboliteCount));
    ExpectTheModelsRates(document.model, *sbml);
  }
}

// One step of every built-in type, on metabolites in two compartments of
// different volumes, so that every volume and amount term of every law
// counts.
TEST_F(SbmlExportTest, EveryBuiltInLawKeepsItsRate) {
  // The index in this list becomes the step index and the number in the step name, so a failure on
  // R3 points to types[3].
  std::vector<const KineticType*> types;
  for (const auto& [name, type] : Types()) types.push_back(type.get());
  ModelDocument document(Context());
  Model& model = document.model;
  model.Reset(static_cast<int32_t>(types.size()), 6, 0, 0, 2, "every law");
  model.compartments[0] = {"cytosol", 1.7, {}};
  model.compartments[1] = {"mito", 0.35, {}};
  const char* names[] = {"A", "B", "C", "D", "M1", "M2"};
  for (int32_t m = 0; m < 6; ++m) {
    model.metabolites[m].name = names[m];
    // Concentrations run from 0.4 to 1.9 in steps of 0.3 and compartments alternate, so the two
    // substrates A and B lie in different volumes, as do C and D.
    model.metabolites[m].concentration = 0.4 + 0.3 * m;
    model.metabolites[m].compartment = m % 2;
    // Rows run against the metabolite order (metabolite 0 sits in row 5), so code that mixes up
    // the two indexes reads a wrong amount.
    model.rowPosition[m] = 5 - m;
  }
  for (std::size_t t = 0; t < types.size(); ++t) {
    const KineticType& type = *types[t];
    // A type that takes any number of substrates or products gets two, enough for its law to go
    // over more than one.
    const int32_t substrates = type.substrateCount == AnyNumber ? 2 : type.substrateCount;
    const int32_t products = type.productCount == AnyNumber ? 2 : type.productCount;
    Step& step = model.steps[t];
    ASSERT_TRUE(step.Setup(Types(), "R" + std::to_string(t), type.name, substrates, products, type.modifierCount,
                           type.reversible));
    step.SetModifierCount(type.modifierCount);
    step.SetParameterCount(type.parameterCount);
    // Substrates start at metabolite 0, products at 2 and modifiers at 4, so no metabolite plays
    // two roles. This holds while no type asks for more than two of each; a third modifier would
    // point past the six metabolites.
    for (int32_t i = 0; i < substrates; ++i) step.substrates[i] = i;
    for (int32_t i = 0; i < products; ++i) step.products[i] = 2 + i;
    for (int32_t i = 0; i < type.modifierCount; ++i) step.modifiers[i] = 4 + i;
    // The values 0.6, 0.97, 1.34 and so on all differ, so that parameters written in the wrong
    // order tend to change the rate.
    for (int32_t i = 0; i < type.parameterCount; ++i) step.parameters[i] = 0.6 + 0.37 * i;
  }
  std::unique_ptr<::SBMLDocument> sbml = Export(document);
  ASSERT_NE(sbml, nullptr);
  EXPECT_EQ(ConsistencyErrors(*sbml), std::vector<std::string>{});
  ExpectTheModelsRates(model, *sbml);

  // Read back, each law is recognised as the built-in type it was.
  const testing::TemporaryFolder folder("plexa-sbml-");
  const std::string path = (folder / "every-law.xml").string();
  ASSERT_TRUE(::writeSBMLToFile(sbml.get(), path.c_str()));
  ModelDocument imported(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(path, imported, failure)) << failure;
  ASSERT_EQ(imported.model.stepCount, model.stepCount);
  for (int32_t s = 0; s < model.stepCount; ++s) {
    EXPECT_EQ(imported.model.steps[s].kineticType->name, model.steps[s].kineticType->name);
  }
}

// Built grids export to SBML that libSBML reads without an error; the full
// consistency check (which takes minutes on the 64 x 64 grid) runs on the
// 8 x 8 one.
TEST_F(SbmlExportTest, GridsExportToValidSbml) {
  for (const uint32_t side : {8u, 64u}) {
    SCOPED_TRACE(side);
    ExpectValidGrid(side, side == 8);
  }
}

// Works through the file on disk: the extended model is saved, read by libSBML and compared by its
// counts of species and reactions.
void SbmlExportTest::ExpectValidGrid(uint32_t side, bool checkConsistency) {
  ModelDocument document(Context());
  ASSERT_EQ(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"), 1);
  document.model.metabolites[0].mobile = 1;
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = side;
  settings.gridColumns = side;
  RandomVariates random;
  Model extended;
  ASSERT_TRUE(BuildExtendedModel(document.model, settings, Types(), random, extended));
  // The builder reads document.model while it fills extended, so the result moves in only
  // afterwards. The counts at the end are then those of the grid, not of the single unit.
  document.model = std::move(extended);
  const testing::TemporaryFolder folder("plexa-sbml-grid-");
  std::string failure;
  ASSERT_TRUE(testing::SaveSbml(document, (folder / "grid.xml").string(), failure)) << failure;
  std::unique_ptr<::SBMLDocument> read(::readSBMLFromFile((folder / "grid.xml").c_str()));
  // getNumErrors counts one severity at a time, hence the sum of error and fatal.
  EXPECT_EQ(read->getNumErrors(LIBSBML_SEV_ERROR) + read->getNumErrors(LIBSBML_SEV_FATAL), 0u);
  if (checkConsistency) {
    EXPECT_EQ(ConsistencyErrors(*read), std::vector<std::string>{});
  }
  EXPECT_EQ(read->getModel()->getNumSpecies(), static_cast<unsigned>(document.model.metaboliteCount));
  EXPECT_EQ(read->getModel()->getNumReactions(), static_cast<unsigned>(document.model.stepCount));
}

TEST(SbmlIdentifiers, ValidAndUniqueWithTheNamesKept) {
  sbml::IdentifierMaker ids;
  const struct {
    const char* name;
    const char* id;
  } cases[] = {
      {"Glc", "Glc"},   {"A_1,2", "A_1_2"}, {"A_1_2", "A_1_2_2"}, {"2-PG", "_2_PG"},
      {"", "_"},        {"S0.5", "S0_5"},   {"Glc", "Glc_2"},     {"alpha-a-b", "alpha_a_b"},
      // Words the formula parser reads as constants, which a law cannot name.
      {"avogadro", "avogadro_2"}, {"Pi", "Pi_2"}, {"time", "time_2"}, {"times", "times"},
  };
  // The maker remembers the identifiers it has given, so the order of the table matters. "A_1,2"
  // takes A_1_2 first, and the name that is literally A_1_2 then becomes A_1_2_2. A leading digit
  // gets an underscore in front, since an SBML identifier cannot start with one.
  for (const auto& c : cases) EXPECT_EQ(ids.Make(c.name), c.id) << c.name;

  sbml::IdentifierMaker local;
  // A local identifier must also avoid those of the outer maker, which holds Glc and Glc_2 by now.
  // The result is not entered there, as the outer maker still gives out Glc_3 below.
  EXPECT_EQ(local.MakeInside("Glc", ids), "Glc_3");
  EXPECT_EQ(local.MakeInside("k", ids), "k");
  // An identifier used only in formulas may be a word that Make avoids, but it still has to differ
  // from those already given.
  EXPECT_EQ(ids.MakeForMathOnly("avogadro"), "avogadro");
  EXPECT_EQ(ids.MakeForMathOnly("Glc"), "Glc_3");
}

// The file is written element by element, never as one document.
TEST_F(SbmlExportTest, SaveWritesAFileThatReadsBack) {
  ModelDocument document(Context());
  ASSERT_EQ(document.Load(PLEXA_SOURCE_DIR "/examples/glycolysis.zym"), 1);
  const testing::TemporaryFolder folder("plexa-sbml-");
  std::string failure;
  ASSERT_TRUE(testing::SaveSbml(document, (folder / "glycolysis.xml").string(), failure)) << failure;
  std::unique_ptr<::SBMLDocument> read(::readSBMLFromFile((folder / "glycolysis.xml").c_str()));
  EXPECT_EQ(ConsistencyErrors(*read), std::vector<std::string>{});
  EXPECT_EQ(read->getLevel(), 3u);
  EXPECT_EQ(read->getVersion(), 2u);
  EXPECT_EQ(read->getModel()->getNumReactions(), static_cast<unsigned>(document.model.stepCount));

  // The parent folder doesn't exist, so the save fails and the message must be exactly the
  // system's text for it.
  EXPECT_FALSE(testing::SaveSbml(document, (folder / "no" / "such.xml").string(), failure));
  EXPECT_EQ(failure, "No such file or directory");
}

// Names with control bytes and invalid UTF-8 (a model file may hold them)
// still give well-formed XML, with the names made one line of valid UTF-8.
TEST_F(SbmlExportTest, NamesOutsideXmlStillGiveWellFormedXml) {
  ModelDocument document(Context());
  ASSERT_EQ(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"), 1);
  document.model.title = "title\x01";
  document.model.metabolites[0].name = "A\x02\xff";
  document.model.compartments[0].name = "cell\x7f";
  // The literal is split because a hex escape takes in every hex digit that follows, and the 1
  // would become part of it.
  document.model.steps[0].name = "R\x1b" "1";
  const testing::TemporaryFolder folder("plexa-sbml-");
  const std::string path = (folder / "names.xml").string();
  std::string failure;
  ASSERT_TRUE(testing::SaveSbml(document, path, failure)) << failure;
  std::unique_ptr<::SBMLDocument> read(::readSBMLFromFile(path.c_str()));
  EXPECT_EQ(read->getNumErrors(LIBSBML_SEV_ERROR) + read->getNumErrors(LIBSBML_SEV_FATAL), 0u);
  ASSERT_NE(read->getModel(), nullptr);
  // Each control byte turns into a space and a byte that is not valid UTF-8 into a question mark,
  // so "A", 0x02, 0xff reads back as "A ?". The delete byte 0x7f counts as a control byte as well.
  EXPECT_EQ(read->getModel()->getName(), "title ");
  EXPECT_EQ(read->getModel()->getSpecies(0)->getName(), "A ?");
  EXPECT_EQ(read->getModel()->getCompartment(0)->getName(), "cell ");
  EXPECT_EQ(read->getModel()->getReaction(0)->getName(), "R 1");
}

}  // namespace
}  // namespace plexa
