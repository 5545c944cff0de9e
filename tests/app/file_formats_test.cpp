/*
 * Checks which format a path or a format name selects, and that SBML loads and saves report why
 * they failed. The second test goes from a model file to SBML and back, with a failing save before
 * the round trip and a failing load after it.
 */
#include "app/file_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"
#include "support/temporary_folder.h"

namespace plexa {
namespace {

TEST(FileFormats, ChosenByExtensionOrName) {
  // Only an ending of the last path component counts, in either case of letters: the folder
  // dir.xml does not make its file SBML, nor does a file called just xml. Everything else, the
  // lone dash included, is taken as a model file.
  const struct {
    const char* path;
    FileFormat format;
  } cases[] = {
      {"model.zym", FileFormat::ModelFile}, {"model.xml", FileFormat::Sbml}, {"model.SBML", FileFormat::Sbml},
      {"dir.xml/model", FileFormat::ModelFile}, {"xml", FileFormat::ModelFile}, {"-", FileFormat::ModelFile},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFormatOf(c.path), c.format) << c.path;
  EXPECT_EQ(ParseFileFormat("zym"), FileFormat::ModelFile);
  EXPECT_EQ(ParseFileFormat("sbml"), FileFormat::Sbml);
  // A format name is not an extension, so xml is refused here although it selects SBML in a path.
  EXPECT_EQ(ParseFileFormat("xml"), std::nullopt);
}

// A suite of its own, because GoogleTest does not let TEST and TEST_F share a suite name.
class FileFormatsTest : public testing::BuiltInTypesTest {};

// A failed SBML load or save says why, as a model file's does.
TEST_F(FileFormatsTest, SbmlFailuresSayWhy) {
  const testing::TemporaryFolder folder("plexa-formats-");
  ModelDocument document(Context());
  ASSERT_TRUE(LoadInFormat(document, PLEXA_SOURCE_DIR "/examples/exchange.zym", FileFormat::ModelFile));
  // The subfolder no is never created, so the file cannot be opened and the system's own reason is
  // expected.
  const Status unsaved = SaveInFormat(document, (folder / "no" / "x.xml").string(), FileFormat::Sbml);
  EXPECT_FALSE(unsaved);
  EXPECT_EQ(unsaved.message(), "No such file or directory");
  EXPECT_EQ(unsaved.file(), (folder / "no" / "x.xml").string());
  ASSERT_TRUE(SaveInFormat(document, (folder / "x.xml").string(), FileFormat::Sbml));
  ModelDocument imported(Context());
  const Status loaded = LoadInFormat(imported, (folder / "x.xml").string(), FileFormat::Sbml);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(imported.model.stepCount, document.model.stepCount);
  // A model file is not XML, so reading it as SBML has to fail; the wording is left open as long
  // as there is some.
  const Status notSbml = LoadInFormat(imported, PLEXA_SOURCE_DIR "/examples/exchange.zym", FileFormat::Sbml);
  EXPECT_FALSE(notSbml);
  EXPECT_NE(notSbml.message(), "");
}

}  // namespace
}  // namespace plexa
