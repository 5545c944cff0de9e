#include "modelfile/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "modelfile/pending_temporary_file.h"

namespace plexa {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Saves text through the writer that MakeFileWriter picks for path.
bool Save(const std::string& path, const std::string& text) {
  const std::unique_ptr<FileWriter> writer = MakeFileWriter(path);
  if (!writer->Open()) return false;
  std::fwrite(text.data(), 1, text.size(), writer->File());
  return writer->Commit();
}

// Everything a reader of a FIFO or a socket gets, collected on a thread.
class Collector {
 public:
  explicit Collector(std::function<int()> open)
      : thread_([this, open] {
          const int fd = open();
          char chunk[4096];
          for (ssize_t got; fd >= 0 && (got = ::read(fd, chunk, sizeof chunk)) > 0;) bytes_.append(chunk, got);
          if (fd >= 0) ::close(fd);
        }) {}
  std::string Bytes() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string bytes_;
  std::thread thread_;
};

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("plexa-io-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "elsewhere");
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      if (entry.path().filename().string().find(".plexa-save-") != std::string::npos) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  fs::path folder_;
};

// A link stays a link; the file at the end of its chain gets the bytes,
// and is created when it does not exist yet.
TEST_F(FileIoTest, SavingThroughSymbolicLinksReplacesWhatTheyLeadTo) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string target;
    bool targetExists;
  };
  const Case cases[] = {
      {"absolute", {{"out.zym", (folder_ / "elsewhere/model.zym").string()}}, "elsewhere/model.zym", true},
      {"relative chain", {{"out.zym", "hop"}, {"hop", "elsewhere/model.zym"}}, "elsewhere/model.zym", true},
      {"relative to the link's folder", {{"out.zym", "elsewhere/hop"}, {"elsewhere/hop", "model.zym"}},
       "elsewhere/model.zym", true},
      {"dangling", {{"out.zym", "elsewhere/new.zym"}}, "elsewhere/new.zym", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.targetExists) std::ofstream(folder_ / c.target) << "old";
    for (const auto& [link, content] : c.links) fs::create_symlink(content, folder_ / link);
    ASSERT_TRUE(Save((folder_ / "out.zym").string(), "new"));
    EXPECT_EQ(ReadFile(folder_ / c.target), "new");
    for (const auto& [link, content] : c.links) {
      EXPECT_TRUE(fs::is_symlink(folder_ / link)) << link;
      EXPECT_EQ(fs::read_symlink(folder_ / link).string(), content);
    }
    EXPECT_TRUE(TemporaryFiles().empty());
    for (const auto& [link, content] : c.links) fs::remove(folder_ / link);
    fs::remove(folder_ / c.target);
  }
}

TEST_F(FileIoTest, ALinkLoopFailsWithoutWriting) {
  fs::create_symlink("b", folder_ / "a");
  fs::create_symlink("a", folder_ / "b");
  const std::unique_ptr<FileWriter> writer = MakeFileWriter((folder_ / "a").string());
  EXPECT_FALSE(writer->Open());
  EXPECT_EQ(writer->Cause(), FileErrorCause::badPath);
  EXPECT_TRUE(fs::is_symlink(folder_ / "a"));
  EXPECT_TRUE(TemporaryFiles().empty());
}

// Devices, FIFOs and sockets are written as they are: never replaced by a
// regular file, and no temporary file beside them.
TEST_F(FileIoTest, DevicesFifosAndSocketsAreWrittenDirectly) {
  const std::string text(300000, 'x');

  // A null device of the test's own where the system allows creating one.
  const fs::path null = ::mknod((folder_ / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0
                            ? folder_ / "null"
                            : fs::path("/dev/null");
  EXPECT_TRUE(Save(null.string(), text));
  EXPECT_TRUE(fs::is_character_file(null));

  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Collector fromFifo([&] { return ::open(fifo.c_str(), O_RDONLY); });
  EXPECT_TRUE(Save(fifo.string(), text));
  EXPECT_EQ(fromFifo.Bytes(), text);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // Reached through a link, the FIFO is still written directly.
  fs::create_symlink("fifo", folder_ / "link-to-fifo");
  Collector throughLink([&] { return ::open(fifo.c_str(), O_RDONLY); });
  EXPECT_TRUE(Save((folder_ / "link-to-fifo").string(), "short"));
  EXPECT_EQ(throughLink.Bytes(), "short");
  EXPECT_TRUE(fs::is_symlink(folder_ / "link-to-fifo"));

  const fs::path socketPath = folder_ / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  Collector fromSocket([&] { return ::accept(listener, nullptr, nullptr); });
  EXPECT_TRUE(Save(socketPath.string(), text));
  EXPECT_EQ(fromSocket.Bytes(), text);
  ::close(listener);
  EXPECT_TRUE(fs::is_socket(socketPath));

  EXPECT_TRUE(TemporaryFiles().empty());
}

// The temporary file says what it is, even under the longest file name.
TEST_F(FileIoTest, TemporaryFilesAreNamedAfterTheirTarget) {
  for (const std::string& name : {std::string("out.zym"), std::string(255, 'n')}) {
    SCOPED_TRACE(name.size());
    const std::unique_ptr<FileWriter> writer = MakeFileWriter((folder_ / name).string());
    ASSERT_TRUE(writer->Open());
    const std::vector<std::string> temporary = TemporaryFiles();
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_EQ(temporary[0].rfind("." + name.substr(0, 236) + ".plexa-save-", 0), 0u) << temporary[0];
    EXPECT_TRUE(writer->Commit());
    EXPECT_TRUE(fs::exists(folder_ / name));
    EXPECT_TRUE(TemporaryFiles().empty());
  }
}

// What a signal handler does when saves are interrupted: every temporary
// file goes (a simulation writes a table and a picture at once), the files
// that were there stay.
TEST_F(FileIoTest, ThePendingTemporaryFilesAreRemovedOnRequest) {
  std::ofstream(folder_ / "out.zym") << "old";
  std::ofstream(folder_ / "table.dyn") << "old table";
  {
    const std::unique_ptr<FileWriter> model = MakeFileWriter((folder_ / "out.zym").string());
    const std::unique_ptr<FileWriter> table = MakeFileWriter((folder_ / "table.dyn").string());
    ASSERT_TRUE(model->Open());
    ASSERT_TRUE(table->Open());
    std::fputs("partial", model->File());
    ASSERT_EQ(TemporaryFiles().size(), 2u);
    RemovePendingTemporaryFiles();
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_FALSE(model->Commit());
    EXPECT_FALSE(table->Commit());
  }
  EXPECT_EQ(ReadFile(folder_ / "out.zym"), "old");
  EXPECT_EQ(ReadFile(folder_ / "table.dyn"), "old table");

  // After a completed save there is nothing left to remove, and its slot
  // serves the next save.
  for (int save = 0; save < 2 * kPendingSlots; ++save) {
    ASSERT_TRUE(Save((folder_ / "out.zym").string(), "new"));
  }
  RemovePendingTemporaryFiles();
  EXPECT_EQ(ReadFile(folder_ / "out.zym"), "new");
}

// What a replacement keeps of the file it replaces. Root may give any
// owner; anyone else keeps the group at best, which the case then skips.
TEST_F(FileIoTest, ReplacingKeepsOwnerGroupAndModeAndSplitsHardLinks) {
  const fs::path target = folder_ / "out.zym";
  std::ofstream(target) << "old";
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::link(target.c_str(), (folder_ / "other-name.zym").c_str()), 0);

  ASSERT_TRUE(Save(target.string(), "new"));
  struct stat saved {};
  ASSERT_EQ(::stat(target.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(saved.st_uid, 65534u);
    EXPECT_EQ(saved.st_gid, 65534u);
  }
  EXPECT_EQ(saved.st_nlink, 1u);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ReadFile(folder_ / "other-name.zym"), "old");
}

// A file its owner made read-only is not replaced, although the folder
// would allow the rename; root, who may write it, replaces it. Run as an
// unprivileged user so that the refusal shows under root too.
TEST_F(FileIoTest, ReadOnlyFilesAreNotReplaced) {
  const fs::path target = folder_ / "kept.zym";
  std::ofstream(target) << "old";
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::unique_ptr<FileWriter> writer = MakeFileWriter(target.string());
    const bool opened = writer->Open();
    ::_exit(!opened && writer->ErrorNumber() == EACCES && CheckSaveTarget(target.string()) == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_TRUE(TemporaryFiles().empty());
  if (::geteuid() == 0) {
    EXPECT_TRUE(Save(target.string(), "new"));
    EXPECT_EQ(ReadFile(target), "new");
  }
}

TEST_F(FileIoTest, CheckSaveTargetTriesWithoutWriting) {
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {(folder_ / "new.zym").string(), 0},
      {(folder_ / "no" / "new.zym").string(), ENOENT},
      {(folder_ / "elsewhere" / "x" / "y").string(), ENOENT},
      // A FIFO without a reader would block an open; the check does not.
      {(folder_ / "fifo").string(), 0},
      {"/proc/new.zym", ENOENT},
      // A folder is found before anything is written, not at the rename.
      {(folder_ / "elsewhere").string(), EISDIR},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckSaveTarget(c.path), c.error) << c.path;
  EXPECT_FALSE(fs::exists(folder_ / "new.zym"));
  EXPECT_TRUE(TemporaryFiles().empty());
}

// A pipe or a FIFO has no size to ask for: it is read to its end.
TEST_F(FileIoTest, ReadWholeFileReadsStreamsToTheirEnd) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + "\n";
  std::ofstream(folder_ / "file") << text;
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    for (std::size_t done = 0; done < text.size();) done += ::write(fd, text.data() + done, text.size() - done);
    ::close(fd);
  });
  for (const fs::path& path : {folder_ / "file", fifo}) {
    TextBuffer read;
    FileErrorCause cause = FileErrorCause::none;
    int errorNumber = -1;
    EXPECT_EQ(ReadWholeFile(path.string(), read, cause, errorNumber), ReadOutcome::Read) << path;
    EXPECT_EQ(errorNumber, 0);
    EXPECT_EQ(std::string_view(read.Text(), read.Size()), text) << path;
    // The readers rely on the added LF and the NUL after the bytes.
    EXPECT_EQ(std::string(read.Text() + read.Size()), "\n") << path;
  }
  writer.join();

  // A failed read leaves no text behind.
  TextBuffer read;
  FileErrorCause cause = FileErrorCause::none;
  int errorNumber = 0;
  ASSERT_EQ(ReadWholeFile((folder_ / "file").string(), read, cause, errorNumber), ReadOutcome::Read);
  EXPECT_EQ(ReadWholeFile(folder_.string(), read, cause, errorNumber), ReadOutcome::Failed);
  EXPECT_EQ(cause, FileErrorCause::accessDenied);
  EXPECT_EQ(errorNumber, EISDIR);
  EXPECT_EQ(read.Size(), 0u);
  EXPECT_STREQ(read.Text(), "\n");
}

}  // namespace
}  // namespace plexa
