/*
 * Tests the file services of the DOS namespace against a real host directory: opening, creating,
 * deleting, renaming, attributes, seeking and handles. Most tests prepare host files, make DOS
 * calls through files_ and then check the returned error, what is left on the host, or both. Every
 * test gets a new fixture with its own temporary drive, so no files, open handles or remembered
 * names carry over. Tables of paths feed the parameterized tests for case, forbidden names and
 * open errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "dosfs_fixture.h"

namespace gk::dosfs_test {
namespace {

using ::testing::ElementsAre;

// Keeps the permission bits and drops the file type, so a regular file with st_mode 0100644 gives
// 0644.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class FilesTest : public DosFilesTest {};

class CaseInsensitiveOpenTest : public FilesTest,
                                public ::testing::WithParamInterface<std::string> {};

// Each parameter is another spelling of the one file made here. "Old Map" has a blank, so its
// short name is the alias OLDMAP~1: the blank is dropped and a number added.
TEST_P(CaseInsensitiveOpenTest, ResolvesEachComponentIgnoringCase) {
  std::filesystem::create_directories(Host("Maps/Old Map"));
  WriteHostFile(Host("Maps/Old Map/Arena.Map"), "arena");
  EXPECT_EQ(ReadDos(GetParam()), "arena");
}

// Paths without a drive or a leading backslash start at the current directory, which is still the
// root here.
INSTANTIATE_TEST_SUITE_P(Paths, CaseInsensitiveOpenTest,
                         ::testing::Values("C:\\MAPS\\OLDMAP~1\\ARENA.MAP",
                                           "c:\\maps\\oldmap~1\\arena.map",
                                           "C:/Maps/OldMap~1/aReNa.mAp",
                                           "\\MAPS\\OLDMAP~1\\ARENA.MAP",
                                           "MAPS\\.\\OLDMAP~1\\..\\OLDMAP~1\\ARENA.MAP",
                                           // Found by the host name too, as it has a blank.
                                           "MAPS\\OLD MAP\\ARENA.MAP",
                                           // Extension cut to three characters.
                                           "MAPS\\OLDMAP~1\\ARENA.MAPFILE"));

TEST_F(FilesTest, LongNamesAreReachedByTheirAliasesOnly) {
  // The base name has 12 characters, so the alias keeps the first six and adds ~1.
  WriteHostFile(Host("verylongname.map"), "long");
  EXPECT_EQ(ReadDos("VERYLO~1.MAP"), "long");
  // DOS cuts the name to VERYLONG.MAP, which does not exist.
  DosHandle handle = 0;
  EXPECT_EQ(files_.Open("verylongname.map", OpenAccess::Read, handle), kDosFileNotFound);
}

TEST_F(FilesTest, ReadOnlyFileRefusesWritingAndDeletingEvenForRoot) {
  WriteHostFile(Host("locked.map"), "keep");
  ASSERT_EQ(chmod(Host("locked.map").c_str(), 0444), 0);
  // Root passes the permission checks of the host, so in such a run the refusals below can only
  // come from the namespace looking at the mode itself.
  if (geteuid() == 0) RecordProperty("runs_as_root", "yes");
  DosHandle handle = 0;
  EXPECT_EQ(files_.Open("LOCKED.MAP", OpenAccess::Write, handle), kDosAccessDenied);
  EXPECT_EQ(files_.Open("LOCKED.MAP", OpenAccess::ReadWrite, handle), kDosAccessDenied);
  // Create would empty an existing file, so it needs the same refusal as opening for writing; the
  // content check below shows that nothing was cut.
  EXPECT_EQ(files_.Create("LOCKED.MAP", 0, handle), kDosAccessDenied);
  EXPECT_EQ(files_.Delete("LOCKED.MAP"), kDosAccessDenied);
  EXPECT_EQ(ReadHostFile(Host("locked.map")), "keep");
  EXPECT_EQ(ReadDos("LOCKED.MAP"), "keep");

  std::uint8_t attributes = 0;
  ASSERT_EQ(files_.GetAttributes("LOCKED.MAP", attributes), kDosOk);
  EXPECT_EQ(attributes, attr::kReadOnly | attr::kArchive);
  // Clearing read-only gives the owner the write bit back.
  ASSERT_EQ(files_.SetAttributes("LOCKED.MAP", attr::kArchive), kDosOk);
  // 0444 with the owner's write bit 0200 added is 0644; group and others get no write access back.
  EXPECT_EQ(ModeOf(Host("locked.map")), 0644u);
  ASSERT_EQ(files_.Open("LOCKED.MAP", OpenAccess::Write, handle), kDosOk);
  EXPECT_EQ(files_.Close(handle), kDosOk);
  // Hidden is accepted but leaves no trace in the mode. Read-only takes the write bit away again,
  // from 0644 to 0444.
  ASSERT_EQ(files_.SetAttributes("LOCKED.MAP", attr::kReadOnly | attr::kHidden), kDosOk);
  EXPECT_EQ(ModeOf(Host("locked.map")), 0444u);
  // The directory bit is refused with an error, not dropped silently as hidden is above.
  EXPECT_EQ(files_.SetAttributes("LOCKED.MAP", attr::kDirectory), kDosAccessDenied);
  EXPECT_EQ(files_.SetAttributes("NOSUCH.MAP", 0), kDosFileNotFound);
}

// The read-only attribute counts for later calls by name: the handle that Create returned can
// still write, while Delete is refused once the file is closed.
TEST_F(FilesTest, CreatedReadOnlyFileIsStillWrittenThroughItsHandle) {
  DosHandle handle = 0;
  ASSERT_EQ(files_.Create("made.ro", attr::kReadOnly, handle), kDosOk);
  std::uint32_t done = 0;
  EXPECT_EQ(files_.Write(handle, "data", 4, done), kDosOk);
  EXPECT_EQ(files_.Close(handle), kDosOk);
  EXPECT_EQ(ReadHostFile(Host("made.ro")), "data");
  EXPECT_EQ(files_.Delete("MADE.RO"), kDosAccessDenied);
}

TEST_F(FilesTest, NewFilesKeepTheCaseAsWrittenCutTo83) {
  ASSERT_EQ(WriteDos("daverave.ini", "ini"), kDosOk);
  // Base name and extension are cut separately, to eight and three characters, and keep their
  // case: VeryLongName.Mapfile becomes VeryLong.Map. In the next call the dot of "TOOL." goes, as
  // no extension follows it.
  ASSERT_EQ(WriteDos("VeryLongName.Mapfile", "cut"), kDosOk);
  ASSERT_EQ(WriteDos("C:\\TOOL.", "dot"), kDosOk);
  // The sort is by byte value, so names starting with a capital come before daverave.ini.
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("TOOL", "VeryLong.Map", "daverave.ini"));
  EXPECT_EQ(ReadDos("DAVERAVE.INI"), "ini");
  EXPECT_EQ(ReadDos("VERYLONG.MAP"), "cut");
}

// The lookup ignores case, so Create finds Commit.Dat and empties it. On a case-sensitive host a
// plain create would put a second file, COMMIT.DAT, beside it.
TEST_F(FilesTest, CreateOverAnExistingFileKeepsItsHostName) {
  WriteHostFile(Host("Commit.Dat"), "old content");
  ASSERT_EQ(WriteDos("COMMIT.DAT", "new"), kDosOk);
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("Commit.Dat"));
  EXPECT_EQ(ReadHostFile(Host("Commit.Dat")), "new");
}

// Rewriting a file through a temporary one: write COMMIT.666, delete
// COMMIT.DAT, rename COMMIT.666 to COMMIT.DAT.
TEST_F(FilesTest, ReplacingThroughDeleteAndRenameKeepsTheHostName) {
  WriteHostFile(Host("commit.dat"), "NUMPLAYERS = 2\r\n");
  ASSERT_EQ(WriteDos("COMMIT.666", "NUMPLAYERS = 4\r\n"), kDosOk);
  ASSERT_EQ(files_.Delete("COMMIT.DAT"), kDosOk);
  // The host name of the deleted file is remembered: the target is written in capitals here, yet
  // the file comes back as commit.dat.
  ASSERT_EQ(files_.Rename("COMMIT.666", "COMMIT.DAT"), kDosOk);
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("commit.dat"));
  EXPECT_EQ(ReadDos("COMMIT.DAT"), "NUMPLAYERS = 4\r\n");
}

// After the delete no host file has this alias any more, so the new file can get its long name
// only from what files_ remembers. Delete and create must therefore go through the same
// HostDosFiles object.
TEST_F(FilesTest, ReplacingAFileByItsAliasBringsItsLongNameBack) {
  WriteHostFile(Host("My Cool Map.map"), "v1");
  ASSERT_EQ(files_.Delete("MYCOOL~1.MAP"), kDosOk);
  ASSERT_EQ(WriteDos("MYCOOL~1.MAP", "v2"), kDosOk);
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("My Cool Map.map"));
  EXPECT_EQ(ReadDos("MYCOOL~1.MAP"), "v2");
}

class ForbiddenNameTest : public FilesTest, public ::testing::WithParamInterface<std::string> {};

// Tries each name through the three calls that can make a directory entry: create, make directory
// and rename. All must refuse it with the same error.
TEST_P(ForbiddenNameTest, NewNamesWithCharactersDosRefusesGiveError3) {
  WriteHostFile(Host("source.txt"), "x");
  DosHandle handle = 0;
  EXPECT_EQ(files_.Create(GetParam(), 0, handle), kDosPathNotFound);
  EXPECT_EQ(files_.MakeDirectory(GetParam()), kDosPathNotFound);
  EXPECT_EQ(files_.Rename("SOURCE.TXT", GetParam()), kDosPathNotFound);
  // The source alone is left: no refused call made an entry, and the refused rename did not move
  // the file.
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("source.txt"));
}

// Not only single characters are refused. The list also has a control character after the A, a
// name with two dots, a name with an extension but no base, and a path that ends in a backslash.
INSTANTIATE_TEST_SUITE_P(Names, ForbiddenNameTest,
                         ::testing::Values("A+B.MAP", "A,B", "A;B", "A=B", "A[1]", "A]", "A|B",
                                           "A\"B", "A<B", "A>B", "A*.MAP", "A?.MAP", "C:A:B",
                                           std::string("A\x05", 2), "A.B.C", ".MAP", "SUB\\"));

// The character rules hold for new names only. A host file that already has such a name can be
// opened and deleted by it.
TEST_F(FilesTest, ExistingHostNamesWithSuchCharactersStayUsable) {
  WriteHostFile(Host("a+b.map"), "plus");
  EXPECT_EQ(ReadDos("A+B.MAP"), "plus");
  EXPECT_EQ(files_.Delete("a+b.map"), kDosOk);
}

// A path and the error that opening it for reading must give.
struct ErrorCase {
  std::string path;
  DosError error;
};

// GoogleTest finds this function through the namespace of ErrorCase and shows the path in its
// messages instead of the bytes of the struct.
void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
  *out << ::testing::PrintToString(errorCase.path);
}

class OpenErrorTest : public FilesTest, public ::testing::WithParamInterface<ErrorCase> {};

// File not found means that the directory part exists and only the last name is missing. Path not
// found means that the drive or a directory on the way could not be used.
TEST_P(OpenErrorTest, TellsMissingFileFromMissingPath) {
  std::filesystem::create_directory(Host("maps"));
  WriteHostFile(Host("maps/arena.map"), "");
  DosHandle handle = 0;
  EXPECT_EQ(files_.Open(GetParam().path, OpenAccess::Read, handle), GetParam().error);
}

// MAPS\ARENA.MAP\X goes through a file as if it were a directory, which is a path error. A
// wildcard is just a name that is not there, while an empty path is a path error. Directories, the
// root included, do exist, so opening them is access denied.
INSTANTIATE_TEST_SUITE_P(Paths, OpenErrorTest,
                         ::testing::Values(ErrorCase{"NOSUCH.MAP", kDosFileNotFound},
                                           ErrorCase{"MAPS\\NOSUCH.MAP", kDosFileNotFound},
                                           ErrorCase{"NODIR\\ARENA.MAP", kDosPathNotFound},
                                           ErrorCase{"MAPS\\ARENA.MAP\\X", kDosPathNotFound},
                                           ErrorCase{"A.B.MAP", kDosFileNotFound},
                                           ErrorCase{"A.B\\ARENA.MAP", kDosPathNotFound},
                                           ErrorCase{"Q:\\ARENA.MAP", kDosPathNotFound},
                                           ErrorCase{"1:\\ARENA.MAP", kDosPathNotFound},
                                           ErrorCase{"*.MAP", kDosFileNotFound},
                                           ErrorCase{"", kDosPathNotFound},
                                           ErrorCase{"MAPS", kDosAccessDenied},
                                           ErrorCase{"C:\\", kDosAccessDenied}));

// A missing directory on the way is path not found, a missing last name is file not found, and an
// existing entry of the wrong kind or in the way is access denied. ChangeDirectory differs: it
// answers path not found in all three cases, even for a file.
TEST_F(FilesTest, ErrorsOfTheOtherServices) {
  std::filesystem::create_directory(Host("maps"));
  WriteHostFile(Host("arena.map"), "");
  WriteHostFile(Host("other.map"), "");
  DosHandle handle = 0;
  std::uint8_t attributes = 0;
  EXPECT_EQ(files_.Create("NODIR\\NEW.MAP", 0, handle), kDosPathNotFound);
  EXPECT_EQ(files_.Create("MAPS", 0, handle), kDosAccessDenied);
  EXPECT_EQ(files_.Delete("NOSUCH.MAP"), kDosFileNotFound);
  EXPECT_EQ(files_.Delete("NODIR\\ARENA.MAP"), kDosPathNotFound);
  EXPECT_EQ(files_.Delete("MAPS"), kDosAccessDenied);
  EXPECT_EQ(files_.Rename("NOSUCH.MAP", "NEW.MAP"), kDosFileNotFound);
  // An existing target is not replaced, so a program must delete it first, as the replacing test
  // above does.
  EXPECT_EQ(files_.Rename("ARENA.MAP", "other.map"), kDosAccessDenied);
  EXPECT_EQ(files_.Rename("ARENA.MAP", "NODIR\\NEW.MAP"), kDosPathNotFound);
  EXPECT_EQ(files_.GetAttributes("NOSUCH.MAP", attributes), kDosFileNotFound);
  EXPECT_EQ(files_.GetAttributes("NODIR\\ARENA.MAP", attributes), kDosPathNotFound);
  EXPECT_EQ(files_.MakeDirectory("MAPS"), kDosAccessDenied);
  EXPECT_EQ(files_.MakeDirectory("ARENA.MAP"), kDosAccessDenied);
  EXPECT_EQ(files_.MakeDirectory("NODIR\\NEW"), kDosPathNotFound);
  EXPECT_EQ(files_.ChangeDirectory("NODIR"), kDosPathNotFound);
  EXPECT_EQ(files_.ChangeDirectory("ARENA.MAP"), kDosPathNotFound);
  EXPECT_EQ(files_.ChangeDirectory(""), kDosPathNotFound);
  EXPECT_EQ(files_.GetAttributes("MAPS", attributes), kDosOk);
  EXPECT_EQ(attributes, attr::kDirectory);
}

TEST_F(FilesTest, RenameMovesFilesAndDirectoriesOnOneDrive) {
  std::filesystem::create_directory(Host("maps"));
  std::filesystem::create_directory(Host("old"));
  WriteHostFile(Host("arena.map"), "a");
  // The directory is looked up ignoring case, MAPS for maps, while the new last name is stored as
  // written.
  ASSERT_EQ(files_.Rename("ARENA.MAP", "MAPS\\Arena2.map"), kDosOk);
  EXPECT_EQ(ReadHostFile(Host("maps/Arena2.map")), "a");
  ASSERT_EQ(files_.Rename("OLD", "Older"), kDosOk);
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("Older", "maps"));
}

TEST_F(FilesTest, RenameToAnotherDriveIsRefused) {
  TemporaryDirectory other;
  // The fixture's files_ has drive C: only, so a second namespace is set up over the same
  // directory with D: added.
  HostDosFiles files({{'C', root_.Path()}, {'D', other.Path()}});
  WriteHostFile(Host("arena.map"), "a");
  // DOS error 17, not same device; nothing is copied across, so D: stays empty.
  EXPECT_EQ(files.Rename("ARENA.MAP", "D:\\ARENA.MAP"), 17);
  EXPECT_THAT(HostNames(other.Path()), ::testing::IsEmpty());
}

TEST_F(FilesTest, ReadWriteSeekAndCut) {
  DosHandle handle = 0;
  ASSERT_EQ(files_.Create("DATA.BIN", 0, handle), kDosOk);
  std::uint32_t done = 0;
  ASSERT_EQ(files_.Write(handle, "hello world", 11, done), kDosOk);
  EXPECT_EQ(done, 11u);
  std::uint32_t position = 0;
  ASSERT_EQ(files_.Seek(handle, 6, SeekOrigin::Start, position), kDosOk);
  EXPECT_EQ(position, 6u);
  char buffer[16] = {};
  // The buffer has room for 16 bytes but only 5 follow position 6. A short read is a success, and
  // done tells how much of the buffer counts.
  ASSERT_EQ(files_.Read(handle, buffer, sizeof buffer, done), kDosOk);
  EXPECT_EQ(std::string(buffer, done), "world");
  // Offsets from the end are negative to go back: 11 - 5 = 6.
  ASSERT_EQ(files_.Seek(handle, -5, SeekOrigin::End, position), kDosOk);
  EXPECT_EQ(position, 6u);
  ASSERT_EQ(files_.Seek(handle, -1, SeekOrigin::Current, position), kDosOk);
  EXPECT_EQ(position, 5u);
  // Before the start: refused, the position stays.
  EXPECT_EQ(files_.Seek(handle, -6, SeekOrigin::Current, position), kDosAccessDenied);
  // A move by zero reads the position back. The refused move would have led to 5 - 6 = -1, and the
  // position is still 5.
  ASSERT_EQ(files_.Seek(handle, 0, SeekOrigin::Current, position), kDosOk);
  EXPECT_EQ(position, 5u);
  // Writing nothing cuts the file at the position.
  ASSERT_EQ(files_.Write(handle, "", 0, done), kDosOk);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(files_.Close(handle), kDosOk);
  EXPECT_EQ(ReadHostFile(Host("DATA.BIN")), "hello");
}

TEST_F(FilesTest, HandlesAreLimitedAndChecked) {
  WriteHostFile(Host("arena.map"), "a");
  std::vector<DosHandle> handles;
  DosHandle handle = 0;
  while (files_.Open("ARENA.MAP", OpenAccess::Read, handle) == kDosOk) handles.push_back(handle);
  // DOS gives a program 20 handles by default and the first five are the standard devices, which
  // leaves 15.
  EXPECT_EQ(handles.size(), 15u);
  EXPECT_EQ(files_.Open("ARENA.MAP", OpenAccess::Read, handle), kDosTooManyOpenFiles);
  // The limit has to be checked before the host is touched, or the refused call would leave an
  // empty NEW.MAP behind.
  EXPECT_EQ(files_.Create("NEW.MAP", 0, handle), kDosTooManyOpenFiles);
  EXPECT_THAT(HostNames(root_.Path()), ElementsAre("arena.map"));
  ASSERT_EQ(files_.Close(handles.back()), kDosOk);
  EXPECT_EQ(files_.Open("ARENA.MAP", OpenAccess::Read, handle), kDosOk);
  // The number just closed is the one free place in the table, so it is given out again.
  EXPECT_EQ(handle, handles.back());

  char byte = 0;
  std::uint32_t done = 0;
  std::uint32_t position = 0;
  // Numbers below 5 are standard devices, which these services do not accept; 20 is the first
  // number past the table.
  for (const DosHandle bad :
       {DosHandle{0}, DosHandle{1}, DosHandle{4}, DosHandle{20}, DosHandle{0xFFFF}}) {
    EXPECT_EQ(files_.Read(bad, &byte, 1, done), kDosInvalidHandle) << bad;
    EXPECT_EQ(files_.Write(bad, &byte, 1, done), kDosInvalidHandle) << bad;
    EXPECT_EQ(files_.Seek(bad, 0, SeekOrigin::Start, position), kDosInvalidHandle) << bad;
    EXPECT_EQ(files_.Close(bad), kDosInvalidHandle) << bad;
  }
  ASSERT_EQ(files_.Close(handle), kDosOk);
  // Once closed, the number is refused like one that was never opened.
  EXPECT_EQ(files_.Close(handle), kDosInvalidHandle);
  EXPECT_EQ(files_.Read(handle, &byte, 1, done), kDosInvalidHandle);
}

TEST_F(FilesTest, AccessModeOfTheHandleIsKept) {
  WriteHostFile(Host("arena.map"), "abc");
  DosHandle reader = 0;
  DosHandle writer = 0;
  ASSERT_EQ(files_.Open("ARENA.MAP", OpenAccess::Read, reader), kDosOk);
  ASSERT_EQ(files_.Open("ARENA.MAP", OpenAccess::Write, writer), kDosOk);
  char byte = 'x';
  std::uint32_t done = 0;
  EXPECT_EQ(files_.Write(reader, &byte, 1, done), kDosAccessDenied);
  EXPECT_EQ(files_.Read(writer, &byte, 1, done), kDosAccessDenied);
  // Both handles refer to the same host file, and the refused calls moved neither position. The
  // writer changes the first byte and the reader, still at 0, must see Z and not a or b.
  ASSERT_EQ(files_.Write(writer, "Z", 1, done), kDosOk);
  ASSERT_EQ(files_.Read(reader, &byte, 1, done), kDosOk);
  EXPECT_EQ(byte, 'Z');
  EXPECT_EQ(files_.Close(reader), kDosOk);
  EXPECT_EQ(files_.Close(writer), kDosOk);
}

}  // namespace
}  // namespace gk::dosfs_test
