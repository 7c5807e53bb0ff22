// The stats of many entries of one host directory at once.
#include "platform/host/dosfs/entry_stats.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace gk::dosfs {
namespace {

// A thread pays for itself from about this many stats on.
constexpr std::size_t kStatsPerThread = 1024;
constexpr std::size_t kMostThreads = 8;
// The threads take the batch in pieces of this many, each as it gets to it.
constexpr std::size_t kPiece = 128;

std::size_t UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace

bool IsReadOnly(const struct stat& info) {
  return (info.st_mode & S_IWUSR) == 0;
}

EntryStat StatEntryAt(int directory, const char* name) {
  struct stat info {};
  if (fstatat(directory, name, &info, 0) != 0) return {};
  return {KindOf(info), IsReadOnly(info), static_cast<std::uint64_t>(info.st_size), info.st_mtime};
}

void StatEntriesAt(int directory, std::span<const char* const> names, std::span<EntryStat> stats) {
  std::atomic<std::size_t> nextPiece{0};
  const auto work = [&] {
    for (std::size_t begin = 0; (begin = nextPiece.fetch_add(kPiece)) < names.size();) {
      const std::size_t end = std::min(names.size(), begin + kPiece);
      for (std::size_t i = begin; i < end; ++i) stats[i] = StatEntryAt(directory, names[i]);
    }
  };
  std::size_t threads = names.size() / kStatsPerThread;
  if (threads > 1) threads = std::min({threads, UsableProcessors(), kMostThreads});
  std::vector<std::jthread> helpers;
  if (threads > 1) {
    // The helpers take no signals: the handlers are written for this thread.
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    try {
      for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: those there are do it all.
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  }
  work();
}  // the helpers are joined here, once the batch is done

}  // namespace gk::dosfs
