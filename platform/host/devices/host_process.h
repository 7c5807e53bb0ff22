#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/host/devices/dosbox_configuration.h"
#include "platform/host/dosfs/host_dos_files.h"
#include "platform/host/host_settings.h"
#include "platform/host/terminal_control.h"
#include "platform/process.h"

namespace gk {

// The process on Linux: the Mapper's own path in the DOS namespace, its
// parameters, and EXEC: native programs run directly, DOS programs in
// DOSBox (the dosbox setting, default "dosbox"; with the ipx setting's tunnel).
class HostProcess : public Process {
 public:
  // `launcherFile`: the DOS launcher; empty for the executable's own
  // (DosLauncherHostPath).
  HostProcess(HostDosFiles& files, TerminalControl& terminal, Console& console, int argc,
              char** argv, std::string launcherFile = {},
              const HostSettings& settings = HostSettings::Read());

  std::string OwnPath() override;
  std::vector<std::string> Parameters() override;
  void DisableBreakCheck() override;
  void Execute(std::string_view program, std::string_view commandTail) override;
  ReturnCode GetReturnCode() override { return returnCode_; }
  void SetGameDirectory(std::string_view directory) override { gameDirectory_ = directory; }
  [[noreturn]] void Exit(int code) override;

  // A line to leave below the last screen when the program ends, if the
  // function gives one (empty: none).
  void SetExitNote(std::function<std::string()> note) { exitNote_ = std::move(note); }

 private:
  // Why the program did not run, or nothing when it did.
  std::optional<std::string> Run(std::string_view program, std::string_view commandTail);
  std::optional<std::string> RunNative(const std::string& hostPath, std::string_view commandTail);
  std::optional<std::string> RunInDosBox(const std::string& hostPath, bool batch,
                                         std::string_view commandTail);
  // The current DOS directory with its drive: "C:\GAMES\GK", "C:\".
  std::string CurrentDirectory();

  HostDosFiles& files_;
  TerminalControl& terminal_;
  Console& console_;
  std::vector<std::string> parameters_;
  std::vector<std::string> dosboxCommand_;
  std::optional<IpxTunnel> ipx_;
  std::string launcherFile_;
  ReturnCode returnCode_;
  std::string gameDirectory_;  // DOS path
  std::function<std::string()> exitNote_;
};

}  // namespace gk
