// The DOS 8.3 names of a host directory, made as DOSBox makes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gk::dosfs {

// The DOS 8.3 names of one host directory, made the way the DOSBox emulator
// makes them, so that a DOS program in DOSBox sees the same names. Names are
// kept for the life of the process: an entry keeps its name while it exists,
// and an alias once given never names another host entry, even after its own
// entry is gone.
class DirectoryNames {
 public:
  struct Entry {
    std::string hostName;
    std::string dosName;
    bool present = false;  // false once the host no longer lists it
    bool ownsAlias = false;
  };

  // Brings the names up to date with a listing of the directory in the order
  // the host gives it (readdir order), every kind of entry included, since
  // DOSBox numbers its aliases over all of them.
  void Update(std::span<const std::string_view> hostNames);
  void Update(const std::vector<std::string>& hostNames);

  // The present entry with this DOS name (upper case). Failing that, the
  // present entry whose host name equals it ignoring case, so that a file
  // made with a blank in its name can be opened by that name again.
  const Entry* Find(std::string_view upperName) const;

  // The present entry of exactly this host name.
  const Entry* FindHostName(std::string_view hostName) const;

  // The host name of a vanished entry that had this DOS name: a file made
  // again under that name gets it back, so replacing a file keeps its case.
  std::optional<std::string> VanishedHostName(std::string_view dosName) const;

  // Present and vanished entries, in the order they were first seen.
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
    void Clear();

   private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    std::size_t SlotOf(std::string_view name, const NameOf& nameOf) const;
    std::vector<std::uint32_t> slots_;
    std::size_t used_ = 0;
  };

  struct Alias {
    std::string name;
    unsigned number = 0;
    std::size_t kept = 0;  // characters of the name before its '~'
  };

  void Name(Entry& entry);
  bool IsTaken(std::string_view dosName) const;
  std::vector<Alias>::const_iterator FirstAliasNotBefore(std::string_view name) const;
  unsigned NextAliasNumber(std::string_view candidate) const;
  static std::size_t ComparedLength(std::string_view candidate, const Alias& alias);

  std::string_view HostNameOf(std::uint32_t index) const { return entries_[index].hostName; }
  std::string_view DosNameOf(std::uint32_t index) const { return entries_[index].dosName; }
  void PutDosName(std::size_t index);

  std::vector<Entry> entries_;
  NameIndex byHostName_;
  NameIndex presentByDosName_;
  std::vector<Alias> aliases_;  // every alias ever given, sorted by name
};

}  // namespace gk::dosfs
