/*
 * Writes one small file per case, gives it a mode and checks how KindOfProgram classifies it from
 * its host path and DOS name. Native programs and scripts need the execute permission to count as
 * runnable, while DOS programs and batch files are recognised without it. A last test covers paths
 * that are no regular file.
 */
#include "platform/host/devices/program_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/virtual/temporary_directory.h"

namespace gk {
namespace {

struct KindCase {
  const char* hostName;
  // Passed separately from the path, since the DOS name can have another extension than the host
  // name.
  const char* dosName;
  std::string content;
  mode_t mode;
  ProgramKind kind;
};

// std::oct stays in force on a stream, so std::dec is put back for whatever is printed next.
void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.hostName << " mode " << std::oct << c.mode << std::dec;
}

class KindOfProgramTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindOfProgramTest, ByContentThenByDosExtension) {
  const KindCase& c = GetParam();
  TemporaryDirectory scratch;
  const std::string path = scratch.Path() / c.hostName;
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // file is examined.
  std::ofstream(path, std::ios::binary) << c.content;
  // Sets the mode exactly, whatever the umask made of it on creation.
  chmod(path.c_str(), c.mode);
  EXPECT_EQ(KindOfProgram(path, c.dosName), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KindOfProgramTest,
    ::testing::Values(
        KindCase{"gk.exe", "GK.EXE", "MZ\x90\x00rest", 0644, ProgramKind::DosExecutable},
        KindCase{"old.exe", "OLD.EXE", "ZM\x90\x00rest", 0644, ProgramKind::DosExecutable},
        KindCase{"tool", "TOOL",
                 "\x7F"
                 "ELF\x02\x01",
                 0755, ProgramKind::Native},
        KindCase{"tool", "TOOL",
                 "\x7F"
                 "ELF\x02\x01",
                 0644, ProgramKind::NotExecutable},
        KindCase{"run.sh", "RUN.SH", "#!/bin/sh\n", 0755, ProgramKind::Native},
        KindCase{"run.sh", "RUN.SH", "#!/bin/sh\n", 0644, ProgramKind::NotExecutable},
        // A .COM program has no header (nor must an .EXE have one): the DOS
        // name decides, also when the host name only turns into .COM as an
        // 8.3 alias.
        KindCase{"tiny.com", "TINY.COM", "\xB4\x4C\xCD\x21", 0644, ProgramKind::DosExecutable},
        KindCase{"tinyprog.comx", "TINYPR~1.COM", "\xB4\x4C", 0644, ProgramKind::DosExecutable},
        KindCase{"go.bat", "GO.BAT", "@echo off\r\n", 0644, ProgramKind::DosBatch},
        KindCase{"go.Bat", "GO.BAT", "@echo off\r\n", 0644, ProgramKind::DosBatch},
        KindCase{"notes.txt", "NOTES.TXT", "hello", 0755, ProgramKind::NotAProgram},
        KindCase{"plain.exe", "PLAIN.EXE", "\xB4\x4C\xCD\x21", 0644, ProgramKind::DosExecutable},
        KindCase{"empty.exe", "EMPTY.EXE", "", 0755, ProgramKind::DosExecutable},
        KindCase{"readme", "README", "", 0755, ProgramKind::NotAProgram}));

// A directory is no program even under a .COM name, and an absent file is told apart from one that
// is merely no program.
TEST(KindOfProgram, DirectoriesAndMissingFiles) {
  TemporaryDirectory scratch;
  EXPECT_EQ(KindOfProgram(scratch.Path(), "DIR.COM"), ProgramKind::NotAProgram);
  EXPECT_EQ(KindOfProgram(scratch.Path() / "absent.exe", "ABSENT.EXE"), ProgramKind::Missing);
}

}  // namespace
}  // namespace gk
