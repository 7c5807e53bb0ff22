// COMMIT.DAT, the network driver's file in the game directory.
#include "settings/commit_file.h"

#include <array>
#include <string_view>

#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {
// COMMIT's data file as COMMIT ships it. Line 25 gives the socket 8849h in
// decimal; line 29 names the game executable that COMMIT starts.
constexpr std::array<std::string_view, 36> kDefaultCommitLines = {
    "[Commit]",
    ";COMMIT data file",
    ";",
    ";COMMTYPE",
    "; - SERIAL - 1",
    "; - MODEM - 2",
    "; - NETWORK - 3",
    ";",
    "; NUMPLAYERS",
    "; - 0..MAXPLAYERS",
    ";",
    "; VECTOR",
    "; - ~ find an empty one",
    "; - 0x60..0x69 specify one",
    ";",
    "; CONNECTTYPE",
    "; - DIALMODE - 0",
    "; - ANSWERMODE - 1",
    "; - ALREADYCONNECTED - 2",
    ";",
    "COMMTYPE = 3",
    "NUMPLAYERS = 2",
    "PAUSE = 0",
    "VECTOR = ~",
    "SOCKETNUMBER = 34889",
    "INITSTRING = \"ATZ\"",
    "HANGUPSTRING = \"ATH0=0\"",
    "PHONENUMBER = \"\"",
    "LAUNCHNAME = \"GK.EXE\"",
    "CONNECTTYPE = 0",
    "USETONE = 1",
    "COMPORT = 2",
    "IRQNUMBER = ~",
    "UARTADDRESS = ~",
    "PORTSPEED = 9600",
    "SHOWSTATS = 0",
};
}  // namespace

void EnsureCommitFile(Platform& platform) {
  const Text<79> path(MapperSettings.GameDirectory.Str() + "\\commit.dat");
  if (FileExists(platform, path)) return;
  std::string content;
  for (const std::string_view line : kDefaultCommitLines) {
    content += line;
    content += "\r\n";
  }
  DosHandle handle = 0;
  CheckDos(platform, platform.files.Create(path, 0, handle));
  // A partial file would never be filled: the next start creates it whole.
  HoldUnfinishedFile(path, handle);
  WriteAllOrFail(platform, handle, content.data(), static_cast<std::uint32_t>(content.size()));
  CommitUnfinishedFile(platform);
  ReleaseUnfinishedFile();
}

}  // namespace gk
