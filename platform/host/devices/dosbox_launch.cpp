// One DOSBox run for one DOS program: its files, its configurations, the run itself.
#include "platform/host/devices/dosbox_launch.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/host/devices/executable_search.h"
#include "platform/host/devices/foreground_child.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

// Turns a DosBoxStart into a private directory of files and a command line, runs DOSBox on them
// and interprets what the launcher leaves behind. Prepare does the checks and the writing; Run
// works on the object it returns, and Ended tells the program's result only after Run.
// Instructions reach the DOS side in LAUNCH.TXT and the outcome comes back in RESULT.TXT. The
// object owns the directory and deletes it at its end, unless Run decided to keep the log. The
// name below is both the .COM file's name and the command in the batch, so the two cannot differ.
constexpr const char* kLauncherName = "GKLAUNCH";

// The launcher's drive: the last letter the drive table leaves free (Z: is
// DOSBox's own).
std::optional<char> FreeDrive(const std::vector<DosBoxMount>& mounts) {
  // Goes down from Y to D, so X is chosen when only Y is taken. The letters are compared exactly:
  // a mount has to use upper case to count as taken.
  for (char drive = 'Y'; drive >= 'D'; --drive) {
    const bool taken = std::any_of(mounts.begin(), mounts.end(),
                                   [drive](const DosBoxMount& m) { return m.drive == drive; });
    if (!taken) return drive;
  }
  return std::nullopt;
}

// Absolute, as DOSBox runs in it and is given paths into it.
std::optional<fs::path> MakePrivateDirectory(std::string& problem) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (!error) base = fs::absolute(base, error);
  if (error) base = "/tmp";
  std::string pattern = (base / "gkmapper-XXXXXX").string();
  // mkdtemp replaces the six X in place, hence the writable string, and creates the directory with
  // access for its owner only.
  if (mkdtemp(pattern.data()) == nullptr) {
    problem = std::string("cannot create a temporary directory (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  return fs::path(pattern);
}

bool WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Short contents can sit in the stream's buffer until this flush, so a full disk may show only
  // here. A file that could not be opened gives false as well.
  return static_cast<bool>(out.flush());
}

// A file that cannot be opened reads as empty text, which Run relies on when there is no
// RESULT.TXT.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The player's configurations, without their [autoexec], copied beside the
// Mapper's: the -conf options that read them, in order.
std::vector<std::string> PlayerConfigurations(const DosBoxStart& start, const fs::path& directory) {
  std::vector<std::optional<fs::path>> sources{
      PlayerDosBoxConfiguration(start.dosboxCommand, directory / "printconf")};
  if (!start.gameDirectory.empty()) {
    sources.push_back(GameDosBoxConfiguration(start.gameDirectory));
  }
  std::vector<std::string> options;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i]) continue;
    // The number follows the source, not the copies made: the game's file is player2.conf even
    // when the player has no primary one. A copy that cannot be written is left out and the launch
    // goes on.
    const fs::path copy = directory / ("player" + std::to_string(i + 1) + ".conf");
    if (!WriteFile(copy, WithoutAutoexec(ReadFile(*sources[i])))) continue;
    options.insert(options.end(), {"-conf", copy.string()});
  }
  return options;
}

// The launcher's instructions: directory, NUL, program, NUL, tail.
std::string LaunchInstructions(const DosBoxStart& start) {
  std::string text = start.currentDirectory;
  text += '\0';
  text += start.program;
  text += '\0';
  // The tail stands last and needs no terminator, as it runs to the end of the file. One of 130
  // bytes loses its last four.
  text += start.commandTail.substr(0, kMaxDosCommandTail);
  return text;
}

}  // namespace

std::optional<DosBoxLaunch> DosBoxLaunch::Prepare(const DosBoxStart& start, std::string& problem) {
  const std::string command = start.dosboxCommand.empty() ? "dosbox" : start.dosboxCommand[0];
  const auto dosbox = FindExecutable(command);
  if (!dosbox) {
    problem = "DOSBox is not installed (" + command + ")";
    return std::nullopt;
  }
  std::error_code error;
  if (!fs::is_regular_file(start.launcherFile, error)) {
    problem = "the DOS launcher is missing (" + start.launcherFile + ")";
    return std::nullopt;
  }
  // Like the two checks above, this comes before the directory is made, so a failure up to here
  // leaves nothing on disk.
  const auto drive = FreeDrive(start.mounts);
  if (!drive) {
    problem = "no drive letter is free for the DOS launcher";
    return std::nullopt;
  }
  const auto directory = MakePrivateDirectory(problem);
  if (!directory) return std::nullopt;

  const fs::path configuration = *directory / "dosbox.conf";
  std::vector<std::string> arguments =
      start.dosboxCommand.empty() ? std::vector<std::string>{command} : start.dosboxCommand;
  const std::vector<std::string> player = PlayerConfigurations(start, *directory);
  arguments.insert(arguments.end(), player.begin(), player.end());
  arguments.insert(arguments.end(), {"-conf", configuration.string(), "-exit"});
  // From here on the object owns the directory, so each early return below removes it together
  // with the files already written.
  DosBoxLaunch launch(*dosbox, std::move(arguments), *directory);

  const DosBoxMount launcher{*drive, directory->string()};
  // DosBoxConfiguration would leave out this mount without a word, and the batch would then change
  // to a drive that does not exist. The temporary path can come from the environment and so may
  // hold a quote or a percent sign.
  if (!MountableInDosBox(launcher.hostDirectory)) {
    problem = "the temporary directory " + launcher.hostDirectory + " cannot be mounted in DOSBox";
    return std::nullopt;
  }
  if (!fs::copy_file(start.launcherFile, *directory / (std::string(kLauncherName) + ".COM"),
                     error) ||
      !WriteFile(*directory / "LAUNCH.TXT", LaunchInstructions(start)) ||
      !WriteFile(configuration,
                 DosBoxConfiguration(start.mounts, launcher, kLauncherName, start.ipx))) {
    problem = "cannot write to the temporary directory " + launcher.hostDirectory;
    return std::nullopt;
  }
  return launch;
}

DosBoxLaunch::DosBoxLaunch(std::string dosbox, std::vector<std::string> arguments,
                           fs::path directory)
    : dosbox_(std::move(dosbox)),
      arguments_(std::move(arguments)),
      directory_(std::move(directory)) {}

// The exchange leaves the source with an empty path, which tells its destructor to delete nothing.
// A plain move promises no particular content afterwards, and the new owner could lose its files.
DosBoxLaunch::DosBoxLaunch(DosBoxLaunch&& other) noexcept
    : dosbox_(std::move(other.dosbox_)),
      arguments_(std::move(other.arguments_)),
      directory_(std::exchange(other.directory_, {})),
      keepDirectory_(other.keepDirectory_) {}

DosBoxLaunch::~DosBoxLaunch() {
  if (directory_.empty() || keepDirectory_) return;
  std::error_code error;
  // With an error code, a failed removal does not throw out of the destructor.
  fs::remove_all(directory_, error);
}

std::optional<std::string> DosBoxLaunch::Run(int terminalFd) {
  ChildProgram program;
  program.path = dosbox_;
  program.arguments = arguments_;
  program.workingDirectory = directory_.string();
  program.logFile = (directory_ / "dosbox.log").string();
  const ChildOutcome outcome = RunInForeground(program, terminalFd);
  if (!outcome.started)
    return arguments_[0] + " cannot be run (" + std::strerror(outcome.error) + ")";

  // The launcher leaves 'R' and the exit code, or 'F' and a DOS error; an
  // empty file when DOSBox ended while the program ran (its window closed).
  const fs::path resultFile = directory_ / "RESULT.TXT";
  std::error_code error;
  // Checked apart from the content, since ReadFile gives the same empty text for an empty and a
  // missing file. Prepare writes no RESULT.TXT, so finding one shows that the launcher ran.
  const bool launcherRan = fs::exists(resultFile, error);
  const std::string result = ReadFile(resultFile);
  // The bytes 'R' and 3 record a normal end with code 3, and Run then returns nothing because the
  // file exists. With a shorter result ended_ keeps its initial critical error.
  if (result.size() >= 2 && result[0] == 'R')
    ended_ = ReturnCode{ProgramEnd::Normal, static_cast<std::uint8_t>(result[1])};
  // Read as unsigned, so that an error of 200 is not printed as -56 where char is signed.
  if (result.size() >= 2 && result[0] == 'F')
    return "DOS error " + std::to_string(static_cast<unsigned char>(result[1])) + " in DOSBox";
  if (launcherRan || WIFSIGNALED(outcome.status)) return std::nullopt;
  // The message names the log inside the directory, so the destructor must leave it in place for
  // the user to read.
  keepDirectory_ = true;
  return "DOSBox ended before starting it (see " + program.logFile + ")";
}

}  // namespace gk
