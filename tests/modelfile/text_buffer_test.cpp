#include "modelfile/text_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace plexa {
namespace {

// Giving back the lines already read must never lose a byte at or after the
// position, nor the added LF; what lies well before it reads as the end of
// the text.
TEST(TextBufferTest, ReleasingKeepsEverythingFromThePositionOn) {
  std::string text;
  for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) text += "Param" + std::to_string(i) + "=0.5\n";
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  ASSERT_EQ(std::fflush(file), 0);
  ASSERT_EQ(::lseek(::fileno(file), 0, SEEK_SET), 0);
  TextBuffer buffer;
  ASSERT_EQ(buffer.ReadFrom(::fileno(file)), 0);
  std::fclose(file);
  ASSERT_EQ(std::string_view(buffer.Text(), buffer.Size()), text);

  for (const std::size_t position : {std::size_t{0}, std::size_t{1} << 20, (std::size_t{3} << 20) + 5,
                                     text.size() - 7, text.size()}) {
    buffer.ReleaseBefore(buffer.Text() + position);
    EXPECT_EQ(std::string_view(buffer.Text() + position), text.substr(position) + "\n") << position;
  }
  EXPECT_EQ(buffer.Text()[0], '\0');

  TextBuffer empty;
  empty.ReleaseBefore(empty.Text());
  EXPECT_STREQ(empty.Text(), "\n");
}

}  // namespace
}  // namespace plexa
