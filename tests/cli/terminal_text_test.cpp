#include "cli/terminal_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "cli/info_command.h"
#include "model/kinetic_type_database.h"
#include "modelfile/model_document.h"

namespace plexa::cli {
namespace {

TEST(TerminalTextTest, ControlCharactersAreShownAsEscapes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Glc", "Glc"},
      {"a\nb\tc\r", "a\\nb\\tc\\r"},
      {"\x1b]0;pwned\x07title", "\\x1b]0;pwned\\x07title"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      // The C1 control CSI in UTF-8, and a letter that only shares its lead byte.
      {"c\xc2\x9b" "2J", "c\\xc2\\x9b2J"},
      {"\xc2\xb5M", "\xc2\xb5M"},
      {"ends\xc2", "ends\xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.shown;
}

// Names from a file reach a terminal escaped, and a file or a pipe as they are.
TEST(TerminalTextTest, InfoEscapesNamesOnlyOnATerminal) {
  ProcessKineticTypes().FillBuiltIn();
  ModelDocument document;
  document.model.title = "evil\x1b[2Jtitle";

  int terminal = -1;
  int controller = -1;
  ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(terminal, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(terminal, TCSANOW, &raw);
  std::FILE* onTerminal = ::fdopen(terminal, "w");
  PrintModelInfo(document, false, onTerminal);
  // Read up to a mark with the terminal side still open: closing it first
  // can lose output that has not been passed on yet, and on a busy machine
  // the output comes in several pieces.
  const std::string endMark = "<end of info>";
  std::fputs(endMark.c_str(), onTerminal);
  std::fflush(onTerminal);
  std::string shown;
  char piece[4096];
  while (shown.find(endMark) == std::string::npos) {
    const ssize_t got = ::read(controller, piece, sizeof piece);
    if (got <= 0) break;
    shown.append(piece, static_cast<std::size_t>(got));
  }
  std::fclose(onTerminal);
  ::close(controller);
  EXPECT_NE(shown.find("title: evil\\x1b[2Jtitle\n"), std::string::npos) << shown;

  std::FILE* toFile = std::tmpfile();
  PrintModelInfo(document, false, toFile);
  std::rewind(toFile);
  std::string written(4096, '\0');
  written.resize(std::fread(written.data(), 1, written.size(), toFile));
  std::fclose(toFile);
  EXPECT_NE(written.find("title: evil\x1b[2Jtitle\n"), std::string::npos);
  ProcessKineticTypes().Clear();
}

}  // namespace
}  // namespace plexa::cli
