/*
 * Fills one temporary folder with a repeating pattern of four kinds of entry, then stats its names
 * through batches of different sizes. Each slot of a result is compared with what was put on disk
 * for that name and with the answer of the single-name call. The directory descriptor stays open
 * across the batches, since the names are looked up relative to it.
 */
#include "platform/host/dosfs/entry_stats.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosfs_fixture.h"

namespace gk::dosfs_test {
namespace {

using dosfs::EntryKind;
using dosfs::EntryStat;

// Batches below, at and well above the size that is shared out among
// threads, so that every piece boundary is crossed: each name gets its own
// entry's stat, in its place.
TEST(EntryStatsTest, EachNameGetsItsOwnStatInABatchOfAnySize) {
  const TemporaryDirectory folder;
  const std::filesystem::path& root = folder.Path();
  constexpr int kEntries = 5000;
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) {
    const std::string name = "E" + std::to_string(i);
    names.push_back(name);
    // The number alone decides the kind, so the checks can work it out again: E4 is a four-byte
    // file, E5 a directory, E6 missing and E7 an empty read-only file.
    switch (i % 4) {
      case 0:
        WriteHostFile(root / name, std::string(static_cast<std::size_t>(i), 'x'));
        break;
      case 1:
        std::filesystem::create_directory(root / name);
        break;
      case 2:
        break;  // no such entry
      default:
        WriteHostFile(root / name, "");
        std::filesystem::permissions(root / name, std::filesystem::perms::owner_read);
    }
  }
  const int directory = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{1023}, std::size_t{2048}, std::size_t{kEntries}}) {
    std::vector<const char*> batch;
    // Takes the tail of the list: size 1 asks for E4999 alone, size 1023 starts at E3977. The
    // pointers stay valid because names no longer grows.
    for (std::size_t i = 0; i < size; ++i) batch.push_back(names[kEntries - size + i].c_str());
    std::vector<EntryStat> stats(size);
    dosfs::StatEntriesAt(directory, batch, stats);
    for (std::size_t i = 0; i < size; ++i) {
      const int number = static_cast<int>(kEntries - size + i);
      const EntryKind kind = number % 4 == 1   ? EntryKind::Directory
                             : number % 4 == 2 ? EntryKind::Missing
                                               : EntryKind::File;
      ASSERT_EQ(stats[i].kind, kind) << batch[i];
      // Directories and missing entries must report false as well.
      ASSERT_EQ(stats[i].readOnly, number % 4 == 3) << batch[i];
      ASSERT_EQ(stats[i].modified, dosfs::StatEntryAt(directory, batch[i]).modified) << batch[i];
      if (number % 4 == 0) {
        ASSERT_EQ(stats[i].size, static_cast<std::uint64_t>(number)) << batch[i];
      }
    }
  }
  close(directory);
}

}  // namespace
}  // namespace gk::dosfs_test
