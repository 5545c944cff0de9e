/*
 * Feeds randomly damaged model sections to ReadModelSection and checks that whatever it accepts
 * can be written and read again. Mutator turns a sample into a damaged copy; the test walks round
 * the samples, reads each copy into a fresh model, and sends accepted models through
 * WriteModelSection and a second read. The random engine is shared by all picks, so adding or
 * removing one pick changes the texts that follow.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "modelfile/model_records.h"
#include "modelfile/line_reader.h"
#include "modelfile/output_buffer.h"
#include "support/kinetic_types_fixture.h"
#include "support/model_section_samples.h"
#include "support/recording_message_sink.h"

namespace plexa {
namespace {

// Damages a section the way broken or hostile files do: stray bytes, lost,
// repeated or swapped lines, extreme numbers, a cut-off end.
class Mutator {
 public:
  explicit Mutator(unsigned seed) : random_(seed) {}

  std::string Mutate(std::string text) {
    const int rounds = 1 + Pick(3);
    // Stops early once a round has emptied the text, as no byte is left to damage.
    for (int round = 0; round < rounds && !text.empty(); ++round) {
      switch (Pick(6)) {
        case 0:
          text[Pick(text.size())] = Interesting(Pick(sizeof interestingBytes - 1));
          break;
        case 1:
          text.erase(LineStart(text), LineLength(text, LineStart(text)));
          break;
        case 2: {
          const std::size_t start = LineStart(text);
          text.insert(start, text.substr(start, LineLength(text, start)));
          break;
        }
        case 3:
          ReplaceNumber(text);
          break;
        case 4:
          // Keeps 0 to size - 1 bytes, so at least one byte is lost.
          text.resize(Pick(text.size()));
          break;
        default: {
          const std::size_t first = LineStart(text);
          const std::string line = text.substr(first, LineLength(text, first));
          text.erase(first, line.size());
          // The new place is picked in the shortened text. If the line was the whole text, the
          // search finds no newline and the line goes back at 0.
          text.insert(LineStart(text), line);
          break;
        }
      }
    }
    return text;
  }

 private:
  // The zero byte sits inside the literal, so the size is taken with sizeof; a C string length
  // would stop there.
  static constexpr char interestingBytes[] = "0123456789-+.=\n\r\0x(e%";

  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  static char Interesting(std::size_t i) { return interestingBytes[i]; }

  // Searches back from a random byte. Landing on a newline gives the start of the next line, which
  // for a final newline is text.size(), a line of length 0.
  std::size_t LineStart(const std::string& text) {
    const std::size_t at = text.rfind('\n', Pick(text.size()));
    return at == std::string::npos ? 0 : at + 1;
  }

  // Includes the newline, so that a copied or moved line stays a line of its own.
  static std::size_t LineLength(const std::string& text, std::size_t start) {
    const std::size_t end = text.find('\n', start);
    return (end == std::string::npos ? text.size() : end + 1) - start;
  }

  // Swaps the value after the first '=' at or after a random byte, keeping the line end:
  // "Volume=5" may become "Volume=1e308". Without such a '=' the text stays as it is.
  void ReplaceNumber(std::string& text) {
    static const char* extremes[] = {"-1", "0", "2000000000", "2147483647", "-2147483648", "1e308",
                                     "nan", "-0", "99999999999", "7", "40", "3"};
    const std::size_t equals = text.find('=', Pick(text.size()));
    if (equals == std::string::npos) return;
    const std::size_t end = text.find_first_of("\r\n", equals);
    text.replace(equals + 1, (end == std::string::npos ? text.size() : end) - equals - 1,
                 extremes[Pick(std::size(extremes))]);
  }

  std::mt19937 random_;
};

class ModelSectionMutationTest : public testing::BuiltInTypesTest {};

// No damaged section may crash or hang the reader, and whatever it accepts
// must write out as a section it accepts again.
TEST_F(ModelSectionMutationTest, DamagedSectionsFailCleanlyOrReadBack) {
  testing::RecordingMessageSink& sink = Messages();
  const std::vector<std::string> samples = testing::ModelSectionSamples();
  Mutator mutator(20261215);
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string text = mutator.Mutate(samples[i % samples.size()]);
    // The cursor points into this buffer, which therefore has to outlive the read.
    const std::string buffer = MakeTextBuffer(text);
    ReadCursor cursor{buffer.c_str(), 1, &Context()};
    Model model;
    if (ReadModelSection(cursor, model, i % 7 == 0) != 0) continue;
    ++accepted;
    OutputBuffer out;
    WriteModelSection(out, model);
    const std::string again = MakeTextBuffer(out.Contents());
    ReadCursor againCursor{again.c_str(), 1, &Context()};
    Model reread;
    ASSERT_EQ(ReadModelSection(againCursor, reread, false), 0) << "accepted:\n" << text << "\nwritten:\n" << out.Contents();
    sink.messages.clear();
  }
  // A reader that refused everything would pass the loop without testing the writer at all.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace plexa
