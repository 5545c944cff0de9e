#include "cli/terminal_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "cli/info_command.h"
#include "cli/rates_command.h"
#include "modelfile/model_document.h"
#include "support/test_model_context.h"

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

// What a printer writes to out, read back whole.
std::string Printed(const std::function<void(std::FILE*)>& print, bool onTerminal) {
  int written = -1;
  int reader = -1;
  std::FILE* out = nullptr;
  if (onTerminal) {
    EXPECT_EQ(::openpty(&reader, &written, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(written, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(written, TCSANOW, &raw);
    out = ::fdopen(written, "w");
  } else {
    out = std::tmpfile();
  }
  print(out);
  // Read up to a mark with the terminal side still open: closing it first
  // can lose output that has not been passed on yet, and on a busy machine
  // the output comes in several pieces.
  const std::string endMark = "<end of output>";
  std::fputs(endMark.c_str(), out);
  std::fflush(out);
  if (!onTerminal) {
    std::rewind(out);
    reader = ::dup(::fileno(out));
  }
  std::string shown;
  char piece[4096];
  while (shown.find(endMark) == std::string::npos) {
    const ssize_t got = ::read(reader, piece, sizeof piece);
    if (got <= 0) break;
    shown.append(piece, static_cast<std::size_t>(got));
  }
  std::fclose(out);
  ::close(reader);
  return shown;
}

// Names from a file reach a terminal escaped, and a file or a pipe as they
// are, from every command that prints them.
TEST(TerminalTextTest, NamesAreEscapedOnlyOnATerminal) {
  testing::TestModelContext test;
  ModelDocument document(test.context);
  ASSERT_TRUE(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"));
  document.model.title = "evil\x1b[2Jtitle";
  document.model.steps[0].name = "R\x1b]0;owned\x07";
  struct Case {
    const char* command;
    std::function<void(std::FILE*)> print;
    std::string raw;
    std::string escaped;
  };
  const Case cases[] = {
      {"info", [&](std::FILE* out) { PrintModelInfo(document, false, out); }, "title: evil\x1b[2Jtitle\n",
       "title: evil\\x1b[2Jtitle\n"},
      {"rates", [&](std::FILE* out) { PrintInitialRates(document.model, out); }, "R\x1b]0;owned\x07\t1\n",
       "R\\x1b]0;owned\\x07\t1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string onTerminal = Printed(c.print, true);
    EXPECT_NE(onTerminal.find(c.escaped), std::string::npos) << onTerminal;
    EXPECT_EQ(onTerminal.find('\x1b'), std::string::npos);
    EXPECT_NE(Printed(c.print, false).find(c.raw), std::string::npos);
  }
}

}  // namespace
}  // namespace plexa::cli
