// The one place where the terminal host blocks: poll on the terminal, resizes and a socket.
#include "platform/host/terminal/event_loop.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/host/terminal/terminal_signals.h"

namespace gk {
namespace {

constexpr char kCtrlC = '\x03';
// Ctrl-C at the size notice ends the program: a terminal that cannot grow
// would otherwise leave no way out.
constexpr int kEndedAtNoticeExitCode = 1;

timespec TimeLeft(EventLoop::TimePoint now, EventLoop::TimePoint until) {
  const auto left = std::max(until - now, EventLoop::TimePoint::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

EventLoop::EventLoop(TerminalSession& session, KeyDecoder& keys)
    : session_(session), keys_(keys), resizeFd_(terminal_signals::InstallResizeNotifier()) {
  session_.Resized();  // a resize before the notifier was there
}

EventLoop::Wake EventLoop::Wait(const Until& until) {
  bool request = false;
  for (;;) {
    // Input read earlier may hold more keys than the queue took then.
    const bool key = Decode();
    if (request && until.requestCompletes) return Wake::Request;
    if (key && until.keyArrives) return Wake::Key;
    const TimePoint now = std::chrono::steady_clock::now();
    if (until.deadline && now >= *until.deadline) return Wake::Deadline;

    session_.Flush();
    std::optional<TimePoint> wakeAt = until.deadline;
    if (const auto escape = keys_.EscapeDeadline()) {
      wakeAt = wakeAt ? std::min(*wakeAt, *escape) : *escape;
    }
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = pollfd{resizeFd_, POLLIN, 0};
    const bool readTerminal = keys_.Room() > 0;
    const nfds_t terminalIndex = count;
    if (readTerminal) fds[count++] = pollfd{session_.Fd(), POLLIN, 0};
    const nfds_t sourceIndex = count;
    if (source_) fds[count++] = pollfd{source_->Fd(), POLLIN, 0};

    timespec timeout{};
    if (wakeAt) timeout = TimeLeft(now, *wakeAt);
    const int ready = ppoll(fds, count, wakeAt ? &timeout : nullptr, nullptr);
    if (ready < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "poll");
    if (ready <= 0) continue;
    if (fds[0].revents & POLLIN) {
      terminal_signals::DrainResizeNotifier();
      session_.Resized();
    }
    if (source_ && fds[sourceIndex].revents) request = source_->Service() || request;
    if (readTerminal && fds[terminalIndex].revents) ReadTerminal();
  }
}

bool EventLoop::TakeInput() {
  pollfd terminal{session_.Fd(), POLLIN, 0};
  if (keys_.Room() > 0 && poll(&terminal, 1, 0) > 0) ReadTerminal();
  return Decode();
}

void EventLoop::ReadTerminal() {
  char bytes[256];
  const std::size_t room = std::min(sizeof bytes, keys_.Room());
  const ssize_t n = read(session_.Fd(), bytes, room);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) HangUp();
  if (n < 0) return;
  const std::string typed =
      session_.TypedInput(std::string_view(bytes, static_cast<std::size_t>(n)));
  if (!session_.ShowsScreen()) {
    // Keys typed at the size notice have no screen to act on.
    if (typed.find(kCtrlC) != std::string::npos) {
      session_.Restore();
      std::_Exit(kEndedAtNoticeExitCode);
    }
    return;
  }
  keys_.Push(typed);
}

bool EventLoop::Decode() {
  const std::string typeahead = session_.TypedInput({});
  if (!typeahead.empty()) keys_.Push(typeahead);
  const bool queued = keys_.Decode(std::chrono::steady_clock::now());
  const KeyDecoder::ViewportRequest viewport = keys_.TakeViewportRequest();
  if (viewport.follow) session_.FollowCursorAgain();
  if (viewport.scroll != 0) session_.ScrollViewport(viewport.scroll);
  return queued;
}

// The terminal is gone: end as its hangup signal would.
void EventLoop::HangUp() {
  raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

}  // namespace gk
