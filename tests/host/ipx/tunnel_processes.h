// Real processes around the tunnel: DOSBox's own tunnel server, started
// headless, and programs with their standard input and output on pipes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/devices/executable_search.h"
#include "tests/host/ipx/fake_tunnel_server.h"

extern char** environ;

namespace gk::test {

// A program started directly (no shell) in its own process group, its
// standard input and output on pipes. Ended with its group when dropped.
class SpawnedProgram {
 public:
  // The environment adds to this process's; standard error goes to
  // /dev/null when quiet.
  SpawnedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                 bool quiet = false) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  ~SpawnedProgram() {
    if (pid_ > 0 && !status_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
  }
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  // A key press for the program.
  void PressKey() const {
    if (input_ >= 0) (void)!write(input_, "k", 1);
  }
  // Waits for a whole line of output containing the text; false after the time.
  bool WaitForLine(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::istringstream lines(output);
      for (std::string line; std::getline(lines, line);) {
        if (line.find(text) != std::string::npos && lines.good()) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
  }
  // The exit code once the program ended within the time (output all read).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (!ReadSome(static_cast<int>(std::max<long>(left.count(), 0)))) break;
    }
    int status = 0;
    while (!status_) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      usleep(10'000);
    }
    return status_;
  }
  pid_t Pid() const { return pid_; }

  std::string output;

 private:
  // Reads what is there within the time; false at the end of the output or
  // when nothing came.
  bool ReadSome(int timeoutMs) {
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char bytes[4096];
    const ssize_t n = read(output_, bytes, sizeof bytes);
    if (n <= 0) return false;
    output.append(bytes, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<int> status_;
};

// A free UDP port on loopback, for a server to take.
inline std::uint16_t FreeUdpPort() {
  UdpEndpoint probe;
  return probe.Port();
}

// The registration a tunnel client sends first.
inline Bytes RegistrationDatagram() {
  return IpxDatagram(2, Bytes(6, 0), Bytes(6, 0), 0, {});
}

// DOSBox, headless, running "ipxnet startserver PORT": the tunnel server of
// the real tests. Ready once it answered a registration.
class DosBoxTunnelServer {
 public:
  explicit DosBoxTunnelServer(const std::filesystem::path& directory) : port_(FreeUdpPort()) {
    std::filesystem::create_directories(directory / "home");
    const std::filesystem::path config = directory / "server.conf";
    std::ofstream(config) << "[sdl]\noutput=surface\n[cpu]\ncycles=fixed 1000\n[ipx]\nipx=true\n"
                          << "[autoexec]\nipxnet startserver " << port_ << "\n";
    const std::string dosbox = FindExecutable("dosbox").value_or("");
    if (dosbox.empty()) return;
    program_.emplace(std::vector<std::string>{dosbox, "-conf", config.string()},
                     std::vector<std::string>{"HOME=" + (directory / "home").string(),
                                              "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                     true);
  }

  // Waits until the server answers; false when it never does.
  bool WaitUntilServing(std::chrono::seconds timeout) {
    if (!program_ || !program_->Started()) return false;
    UdpEndpoint client;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(port_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      client.SendTo(server, RegistrationDatagram());
      if (client.Receive(200)) return true;
    }
    return false;
  }
  std::uint16_t Port() const { return port_; }
  std::string Setting() const { return "GKMAPPER_IPX=127.0.0.1:" + std::to_string(port_); }

 private:
  std::uint16_t port_;
  std::optional<SpawnedProgram> program_;
};

// A DOS program of the tests in a headless DOSBox of its own, connected to
// the tunnel server: drive C: is `drive`, where the program is copied and
// run with the arguments. Ended with its DOSBox when dropped.
class DosPeer {
 public:
  DosPeer(const DosBoxTunnelServer& server, const std::filesystem::path& program,
          const std::filesystem::path& drive, const std::string& arguments = {}) {
    namespace fs = std::filesystem;
    fs::create_directories(drive);
    fs::create_directories(drive.parent_path() / "dosbox-home");
    fs::copy_file(program, drive / program.filename(), fs::copy_options::overwrite_existing);
    const fs::path config = drive.parent_path() / (drive.filename().string() + ".conf");
    std::ofstream(config) << "[sdl]\noutput=surface\n[cpu]\ncycles=fixed 3000\n[ipx]\nipx=true\n"
                          << "[autoexec]\nmount c \"" << drive.string() << "\"\n"
                          << "ipxnet connect 127.0.0.1 " << server.Port() << "\nc:\n"
                          << program.filename().string() << arguments << "\nexit\n";
    dosbox_.emplace(
        std::vector<std::string>{FindExecutable("dosbox").value_or("dosbox"), "-conf",
                                 config.string()},
        std::vector<std::string>{"HOME=" + (drive.parent_path() / "dosbox-home").string(),
                                 "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
        true);
  }
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
    return dosbox_->WaitForExit(timeout);
  }

 private:
  std::optional<SpawnedProgram> dosbox_;
};

}  // namespace gk::test
