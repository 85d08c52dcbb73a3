/*
 * Tests the Windows file service on real files: which names open, how a failure is classed, and
 * what a replacement does to a file that someone holds, hides or locks. Each test builds its own
 * FixtureBoard and works in its directory. HeldFile plays another program by keeping a handle open
 * until its scope ends, and replace() runs begin, write and commit in one go. last_failure() is
 * read right after the open it describes.
 */
#include "platform/windows/windows_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "tests/support/fixture_board.h"

namespace tav::windows {
namespace {

/// Keeps `path` open as another program would: with `sharing` of FILE_SHARE_*.
class HeldFile {
 public:
  HeldFile(const std::string& path, DWORD sharing)
      : handle_(::CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // A constructor cannot use gtest's ASSERT macros, which return from the function, so a failed
    // open is recorded here and the test runs on.
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
  }
  ~HeldFile() { ::CloseHandle(handle_); }
  // A copy would close the same handle a second time.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  HANDLE handle_;
};

// Returns false both when the replacement cannot begin and when its commit fails, so a test cannot
// tell from the result which step refused.
bool replace(FileService& files, const std::string& path, const std::string& content) {
  const FileHandle file = files.begin_replacement(path.c_str());
  if (file == kNoFile) {
    return false;
  }
  files.write(file, content.data(), int(content.size()));
  return files.commit_replacement(file);
}

TEST(WindowsFiles, OnlyFilesOnADiskOpenAndReadsGoByPosition) {
  FixtureBoard board;
  FileService& files = board.files();
  board.write_file("ONLINE.PRO", "0123456789");
  ::CreateDirectoryA(board.path("USERDOES.1").c_str(), nullptr);
  // The names cover devices, bare and behind a directory, a directory named like an activity file,
  // a file that does not exist and a pipe path.
  for (const std::string& path :
       {std::string("NUL"), std::string("CON"), board.path("COM1"), board.path("USERDOES.1"),
        board.path("MISSING"), std::string("\\\\.\\pipe\\tavlix")}) {
    EXPECT_EQ(files.open_read(path.c_str()), kNoFile) << path;
  }
  // The file was made as ONLINE.PRO: Windows looks names up without regard to case.
  const FileHandle file = files.open_read(board.path("online.pro").c_str());
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(files.size(file), 10);
  char bytes[4];
  EXPECT_EQ(files.read_at(file, 6, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  // Going back from 6 to 2 shows that a read does not start where the last one ended.
  EXPECT_EQ(files.read_at(file, 2, bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, 2), "23");
  // Position 10 is the size of the file, where a read yields 0 bytes.
  EXPECT_EQ(files.read_at(file, 10, bytes, 4), 0);
  files.close(file);
}

TEST(WindowsFiles, AFileHeldByAnotherProgramIsThereStillAndAMissingOneIsNot) {
  FixtureBoard board;
  board.write_activity(1, {"Reading"});
  {
    HeldFile writer(board.path("USERDOES.1"), 0);  // shared with nobody, for a moment
    EXPECT_EQ(board.files().open_read(board.path("USERDOES.1").c_str()), kNoFile);
    const FileFailure held = board.files().last_failure();
    EXPECT_TRUE(held.passing);
    EXPECT_FALSE(held.not_found);
  }
  // USERDOES.2 was never made, so both flags must come out the other way round than for the held
  // file.
  EXPECT_EQ(board.files().open_read(board.path("USERDOES.2").c_str()), kNoFile);
  const FileFailure missing = board.files().last_failure();
  EXPECT_FALSE(missing.passing);
  EXPECT_TRUE(missing.not_found);
}

TEST(WindowsFiles, AReaderWithoutDeleteSharingGetsTheFileRewrittenInPlace) {
  FixtureBoard board;
  board.write_file("userdoes.3", "Old\r\nName\r\n");
  {
    // A C run time's fopen: reading and writing shared, deleting not.
    HeldFile reader(board.path("userdoes.3"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    // Without delete sharing the reader's handle keeps the file from being renamed over or
    // deleted, which leaves writing into the existing file.
    EXPECT_TRUE(replace(board.files(), board.path("USERDOES.3"), "New\r\n"));
  }
  // The new text has 5 bytes and the old one 11: without cutting the file to its new length,
  // "Name\r\n" would remain behind it.
  EXPECT_EQ(board.read_file("userdoes.3"), "New\r\n");
  // The old spelling of the name stays, and no helper file is left in the directory.
  EXPECT_EQ(board.file_names(), std::vector<std::string>{"userdoes.3"});
}

TEST(WindowsFiles, AFileHeldWithoutWriteSharingIsLeftForTheNextAttempt) {
  FixtureBoard board;
  board.write_file("USERDOES.3", "Old\r\n");
  {
    HeldFile reader(board.path("USERDOES.3"), FILE_SHARE_READ);
    // With only reading shared, the file can be neither replaced nor written in place, so the call
    // must fail and leave the old text whole.
    EXPECT_FALSE(replace(board.files(), board.path("USERDOES.3"), "New\r\n"));
    EXPECT_EQ(board.read_file("USERDOES.3"), "Old\r\n");
  }
  EXPECT_TRUE(replace(board.files(), board.path("USERDOES.3"), "New\r\n"));
  EXPECT_EQ(board.read_file("USERDOES.3"), "New\r\n");
  // The failed attempt before must not have left a file of its own behind either.
  EXPECT_EQ(board.file_names(), std::vector<std::string>{"USERDOES.3"});
}

TEST(WindowsFiles, OurOwnReadersNeverStandInAReplacementsWay) {
  FixtureBoard board;
  board.write_file("USERDOES.4", "Old\r\n");
  const FileHandle reader = board.files().open_read(board.path("USERDOES.4").c_str());
  ASSERT_NE(reader, kNoFile);
  // A second service stands for another of our programs, while the first one still has the file
  // open.
  WindowsFileService writer;
  EXPECT_TRUE(replace(writer, board.path("USERDOES.4"), "New\r\n"));
  board.files().close(reader);
  EXPECT_EQ(board.read_file("USERDOES.4"), "New\r\n");
}

TEST(WindowsFiles, AttributesDecideWhatMayBeReplaced) {
  FixtureBoard board;
  board.write_file("HIDDEN.1", "Old\r\n");
  board.write_file("LOCKED.1", "Old\r\n");
  ::SetFileAttributesA(board.path("HIDDEN.1").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesA(board.path("LOCKED.1").c_str(), FILE_ATTRIBUTE_READONLY);
  const auto hidden = [&] {
    return (::GetFileAttributesA(board.path("HIDDEN.1").c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
  };
  const bool keeps_hidden = hidden();  // wine keeps it only where the disk has xattrs

  EXPECT_TRUE(replace(board.files(), board.path("HIDDEN.1"), "New\r\n"));
  EXPECT_EQ(board.read_file("HIDDEN.1"), "New\r\n");
  // Compared with the state before the replacement, not with true, so the test also holds on a
  // disk that does not store the attribute.
  EXPECT_EQ(hidden(), keeps_hidden);
  // DOS refuses to open a read-only file for writing; so does the writer.
  EXPECT_FALSE(replace(board.files(), board.path("LOCKED.1"), "New\r\n"));
  EXPECT_EQ(board.read_file("LOCKED.1"), "Old\r\n");
  ::SetFileAttributesA(board.path("LOCKED.1").c_str(), FILE_ATTRIBUTE_NORMAL);
  // There is no NEW.1 yet: a replacement also creates a file.
  EXPECT_TRUE(replace(board.files(), board.path("NEW.1"), "Made\r\n"));
  EXPECT_EQ(board.read_file("NEW.1"), "Made\r\n");
}

TEST(WindowsFiles, NamesLongerThanMaxPathWork) {
  FixtureBoard board;
  std::string directory = board.dir();
  std::replace(directory.begin(), directory.end(), '/', '\\');
  // Each turn adds 41 characters, and MAX_PATH is 260, so the directory alone ends up at 280
  // characters or more.
  while (directory.size() < MAX_PATH + 20) {
    directory += std::string(40, 'd') + "\\";
    ASSERT_TRUE(::CreateDirectoryW(
        (L"\\\\?\\" + std::wstring(directory.begin(), directory.end())).c_str(), nullptr))
        << directory;
  }
  // The service gets this path without the prefix and has to cope with the length itself.
  const std::string path = directory + "USERDOES.5";
  EXPECT_TRUE(replace(board.files(), path, "Deep\r\n"));
  const FileHandle file = board.files().open_read(path.c_str());
  ASSERT_NE(file, kNoFile);
  char bytes[6];
  EXPECT_EQ(board.files().read_at(file, 0, bytes, 6), 6);
  EXPECT_EQ(std::string(bytes, 6), "Deep\r\n");
  board.files().close(file);
  // The fixture's own removal goes by the short names std::filesystem can reach.
  for (std::string deep = directory; deep.size() > board.dir().size() + 1;
       deep.erase(deep.find_last_of('\\', deep.size() - 2) + 1)) {
    const std::wstring wide = L"\\\\?\\" + std::wstring(deep.begin(), deep.end());
    ::DeleteFileW((wide + L"USERDOES.5").c_str());
    ::RemoveDirectoryW(wide.c_str());
  }
}

}  // namespace
}  // namespace tav::windows
