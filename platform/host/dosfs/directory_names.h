// The DOS 8.3 names of a host directory, made as DOSBox makes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gk::dosfs {

// The DOS 8.3 names of one host directory, made the way the DOSBox emulator
// makes them, so that a DOS program in DOSBox sees the same names. Names are
// kept for the life of the process: an entry keeps its name while it exists,
// and an alias once given never names another host entry, even after its own
// entry is gone.
class DirectoryNames {
 public:
  // An 8.3 name (at most 12 characters) kept in place, so that a directory
  // of 100,000 entries needs no heap block per DOS name.
  class ShortName {
   public:
    ShortName() = default;
    explicit ShortName(std::string_view name);
    operator std::string_view() const { return {characters_.data(), size_}; }
    std::string Str() const { return std::string(std::string_view(*this)); }

   private:
    std::array<char, 12> characters_{};
    std::uint8_t size_ = 0;
  };

  // 20 bytes: the host name lies in the names' block (see HostName).
  struct Entry {
    std::uint32_t hostNameAt = 0;  // where the host name starts in the block
    std::uint16_t hostNameLength = 0;
    ShortName dosName;
    bool present : 1 = false;  // false once the host no longer lists it
    bool ownsAlias : 1 = false;
  };

  // Brings the names up to date with a listing of the directory in the order
  // the host gives it (readdir order), every kind of entry included, since
  // DOSBox numbers its aliases over all of them. `listedNames` holds the
  // host names one after the other, each ended by a NUL; a first listing
  // becomes the names' block as it is. `entryIndices`, when given, receives
  // the index in Entries() of each host name in its order, "." and ".."
  // left out.
  void UpdateListed(std::string listedNames, std::vector<std::uint32_t>* entryIndices = nullptr);
  void Update(const std::vector<std::string>& hostNames);

  // The host name of an entry, followed by a NUL in memory so that it can be
  // handed to the host as it is; valid until the next update.
  std::string_view HostName(const Entry& entry) const {
    return {hostNames_.data() + entry.hostNameAt, entry.hostNameLength};
  }

  // The present entry with this DOS name (upper case). Failing that, the
  // present entry whose host name equals it ignoring case, so that a file
  // made with a blank in its name can be opened by that name again.
  const Entry* Find(std::string_view upperName) const;

  // The present entry of exactly this host name.
  const Entry* FindHostName(std::string_view hostName) const;

  // The host name of a vanished entry that had this DOS name: a file made
  // again under that name gets it back, so replacing a file keeps its case.
  std::optional<std::string> VanishedHostName(std::string_view dosName) const;

  // Present and vanished entries, in the order they were first seen; valid
  // until the next update.
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  // Entry indices by one of their names, in an open-addressed table of
  // indices (a directory of 100,000 entries costs 1 MB, no copy of a name).
  class NameIndex {
   public:
    using NameOf = std::function<std::string_view(std::uint32_t)>;
    std::optional<std::uint32_t> Find(std::string_view name, const NameOf& nameOf) const;
    // Adds the index, or puts it in the place of the one of the same name.
    void Put(std::uint32_t index, const NameOf& nameOf);
    // Room for this many more indices at once, instead of growing step by
    // step (each step holds the old table and the new one).
    void Reserve(std::size_t more, const NameOf& nameOf);
    void Clear();

   private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    std::size_t SlotOf(std::string_view name, const NameOf& nameOf) const;
    void Resize(std::size_t slots, const NameOf& nameOf);
    std::vector<std::uint32_t> slots_;
    std::size_t used_ = 0;
  };

  struct Alias {
    ShortName name;
    std::uint8_t kept = 0;          // characters of the name before its '~'
    std::uint8_t numberLength = 0;  // the '~' and the digits
    std::uint32_t number = 0;
  };

  // Every alias ever given, sorted by name, in blocks of a few hundred: a
  // new one moves only the later aliases of its block, and an alias is
  // still reached by its position in the whole list.
  class AliasList {
   public:
    std::size_t Size() const { return size_; }
    const Alias& At(std::size_t position) const;
    bool Contains(std::string_view name) const;
    void Insert(const Alias& alias);
    // The end of the run of aliases from this position on that a candidate
    // with a name part this long is compared with by as many characters as
    // with the one there.
    std::size_t EndOfRun(std::size_t position, std::size_t candidateName) const;

   private:
    struct Block {
      std::vector<Alias> aliases;
      // The fewest and most characters its aliases kept, and the shortest
      // and longest '~' and digits.
      std::uint8_t leastKept = 0xFF;
      std::uint8_t mostKept = 0;
      std::uint8_t shortestNumber = 0xFF;
      std::uint8_t longestNumber = 0;
    };
    std::size_t BlockOf(std::size_t position) const;
    std::size_t BlockFor(std::string_view name) const;
    static std::vector<Alias>::const_iterator FirstAliasNotBefore(const std::vector<Alias>& aliases,
                                                                  std::string_view name);
    static void Widen(Block& block, const Alias& alias);
    static void Summarize(Block& block);
    static bool AllComparedBy(const Block& block, std::size_t candidateName, std::size_t length);
    std::vector<Block> blocks_;
    std::vector<std::size_t> starts_;  // the position of each block's first alias
    std::size_t size_ = 0;
  };

  // What counting on past taken alias numbers found during one Update: for
  // a start of an alias and its extension (the name with the number left
  // out), numbers from `low` up to `high` (not included) all give taken
  // names. An Update only takes names while it names its entries, never
  // gives one up, so what was found holds until it ends.
  struct TakenNumbers {
    unsigned low = 0;
    unsigned high = 0;
  };
  using CountedOn = std::unordered_map<std::string, TakenNumbers>;

  // An entry for a new host name, named; its name is copied to the end of
  // the block unless it lies in the block already.
  void AddEntry(std::string_view hostName, bool inBlock, CountedOn& countedOn);
  void Name(Entry& entry, CountedOn& countedOn);
  bool IsTaken(std::string_view dosName) const;
  unsigned NextAliasNumber(std::string_view candidate) const;
  static std::size_t ComparedLength(std::size_t candidateName, const Alias& alias);

  // The name of an entry index by which each of the two indices looks it up.
  NameIndex::NameOf HostNames() const {
    return [this](std::uint32_t index) { return HostName(entries_[index]); };
  }
  NameIndex::NameOf DosNames() const {
    return [this](std::uint32_t index) -> std::string_view { return entries_[index].dosName; };
  }
  void PutDosName(std::size_t index);

  // Puts the entries not yet there into byHostName_. A first listing holds
  // only new names and looks none up, so the index is made when a lookup
  // by host name first needs it: opening a directory of 100,000 entries
  // and searching it costs 1 MB less at its peak.
  void IndexHostNames() const;

  std::vector<Entry> entries_;
  // The host names of all entries, present and vanished, each ended by a
  // NUL: one block instead of a heap block for every long name.
  std::string hostNames_;
  mutable NameIndex byHostName_;
  mutable std::size_t hostNamesIndexed_ = 0;  // the entries before it are in byHostName_
  NameIndex presentByDosName_;
  AliasList aliases_;
};

}  // namespace gk::dosfs
