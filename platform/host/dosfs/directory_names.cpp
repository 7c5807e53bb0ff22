// The DOS 8.3 names of a host directory, made as DOSBox makes them.
#include "platform/host/dosfs/directory_names.h"

#include <algorithm>
#include <bit>

#include "platform/host/dosfs/short_names.h"

namespace gk::dosfs {
namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kShortNameLength = 12;

// The host name in upper case without blanks and with backslashes made
// underscores; when the part after the first dot is longer than an
// extension, also without leading dots. Any change but the upper case
// forces an alias.
struct LongName {
  std::string name;
  bool forceAlias = false;
};

LongName PrepareLongName(std::string_view hostName) {
  LongName result;
  for (const char c : UpperAscii(hostName)) {
    if (c == ' ') {
      result.forceAlias = true;
    } else if (c == '\\') {
      // A DOS path cannot hold it: the entry is reached under an alias of
      // this namespace's own, the backslash made an underscore.
      result.name += '_';
      result.forceAlias = true;
    } else {
      result.name += c;
    }
  }
  const std::size_t dot = result.name.find('.');
  if (dot != std::string::npos && result.name.size() - dot - 1 > kExtensionLength) {
    result.name.erase(0, result.name.find_first_not_of('.'));
    result.forceAlias = true;
  }
  return result;
}

std::string DropTrailingDot(std::string name) {
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

// Empty, ".", ".." and the like would be no usable DOS names.
bool IsOnlyDots(std::string_view name) {
  return name.find_first_not_of('.') == name.npos;
}

// "." and "..", which a listing may hold but which are no entries.
bool IsDots(std::string_view name) {
  return name == "." || name == "..";
}

// Each NUL-ended name of a block in turn.
template <typename Visit>
void ForEachListedName(std::string_view listedNames, Visit visit) {
  for (std::size_t at = 0; at < listedNames.size();) {
    const std::size_t end = listedNames.find('\0', at);
    visit(listedNames.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace

DirectoryNames::ShortName::ShortName(std::string_view name)
    : size_(static_cast<std::uint8_t>(std::min(name.size(), kShortNameLength))) {
  name.copy(characters_.data(), size_);
}

std::size_t DirectoryNames::NameIndex::SlotOf(std::string_view name, const NameOf& nameOf) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>{}(name)&mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == kFree || nameOf(slots_[slot]) == name) return slot;
  }
}

std::optional<std::uint32_t> DirectoryNames::NameIndex::Find(std::string_view name,
                                                             const NameOf& nameOf) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint32_t index = slots_[SlotOf(name, nameOf)];
  return index == kFree ? std::nullopt : std::optional<std::uint32_t>(index);
}

void DirectoryNames::NameIndex::Resize(std::size_t slots, const NameOf& nameOf) {
  std::vector<std::uint32_t> old(slots, kFree);
  old.swap(slots_);
  for (const std::uint32_t kept : old) {
    if (kept != kFree) slots_[SlotOf(nameOf(kept), nameOf)] = kept;
  }
}

// At most half full, so that a search ends soon at a free slot.
void DirectoryNames::NameIndex::Reserve(std::size_t more, const NameOf& nameOf) {
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * (used_ + more)));
  if (slots > slots_.size()) Resize(slots, nameOf);
}

void DirectoryNames::NameIndex::Put(std::uint32_t index, const NameOf& nameOf) {
  if (2 * (used_ + 1) > slots_.size()) {
    Resize(std::max<std::size_t>(16, 2 * slots_.size()), nameOf);
  }
  std::uint32_t& slot = slots_[SlotOf(nameOf(index), nameOf)];
  if (slot == kFree) ++used_;
  slot = index;
}

void DirectoryNames::NameIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), kFree);
  used_ = 0;
}

void DirectoryNames::PutDosName(std::size_t index) {
  presentByDosName_.Put(static_cast<std::uint32_t>(index), DosNames());
}

void DirectoryNames::Update(const std::vector<std::string>& hostNames) {
  std::string listedNames;
  for (const std::string& name : hostNames) listedNames.append(name).push_back('\0');
  UpdateListed(std::move(listedNames));
}

void DirectoryNames::UpdateListed(std::string listedNames,
                                  std::vector<std::uint32_t>* entryIndices) {
  if (!listedNames.empty() && listedNames.back() != '\0') listedNames.push_back('\0');
  // A first listing holds only new names: it becomes the block (empty until
  // then) as it is, instead of a copy beside it.
  const bool firstListing = entries_.empty();
  if (firstListing) hostNames_.swap(listedNames);
  const std::string_view listed = firstListing ? hostNames_ : listedNames;
  const auto listedCount = static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\0'));
  if (entryIndices != nullptr) {
    entryIndices->clear();
    entryIndices->reserve(listedCount);
  }
  // Only the new names below add entries, at the end, in their order.
  const std::size_t firstNew = entries_.size();
  std::vector<bool> wasPresent(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    wasPresent[i] = entries_[i].present;
    entries_[i].present = false;
  }
  presentByDosName_.Clear();
  if (!firstListing) IndexHostNames();
  const NameIndex::NameOf hostNameOf = HostNames();
  // Where the new names start in the listing; in a first listing, every
  // name but the dots.
  std::vector<std::uint32_t> fresh;
  std::size_t freshCount = 0;
  std::size_t freshBytes = 0;
  ForEachListedName(listed, [&](std::string_view hostName) {
    if (IsDots(hostName)) return;
    const std::optional<std::uint32_t> known = byHostName_.Find(hostName, hostNameOf);
    if (entryIndices != nullptr) {
      entryIndices->push_back(known ? *known : static_cast<std::uint32_t>(firstNew + freshCount));
    }
    if (!known) {
      if (!firstListing)
        fresh.push_back(static_cast<std::uint32_t>(hostName.data() - listed.data()));
      ++freshCount;
      freshBytes += hostName.size() + 1;
    } else {
      entries_[*known].present = true;
    }
  });
  // Aliases belong to their entries for good, and an entry that stays keeps
  // its plain name. One that vanished and came back gives its plain name up
  // for an alias when another entry took the name meanwhile.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (entry.present && (entry.ownsAlias || wasPresent[i])) PutDosName(i);
  }
  CountedOn countedOn;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (!entry.present || entry.ownsAlias || wasPresent[i]) continue;
    if (IsTaken(entry.dosName)) Name(entry, countedOn);
    PutDosName(i);
  }
  entries_.reserve(entries_.size() + freshCount);
  if (!firstListing) hostNames_.reserve(hostNames_.size() + freshBytes);
  presentByDosName_.Reserve(freshCount, DosNames());
  if (firstListing) {
    ForEachListedName(listed, [&](std::string_view hostName) {
      if (!IsDots(hostName)) AddEntry(hostName, true, countedOn);
    });
  }
  for (const std::uint32_t at : fresh) {
    AddEntry(listed.substr(at, listed.find('\0', at) - at), false, countedOn);
  }
}

void DirectoryNames::AddEntry(std::string_view hostName, bool inBlock, CountedOn& countedOn) {
  const std::size_t index = entries_.size();
  Entry& entry = entries_.emplace_back();
  entry.hostNameAt =
      static_cast<std::uint32_t>(inBlock ? hostName.data() - hostNames_.data() : hostNames_.size());
  entry.hostNameLength = static_cast<std::uint16_t>(hostName.size());
  entry.present = true;
  if (!inBlock) hostNames_.append(hostName).push_back('\0');
  Name(entry, countedOn);
  PutDosName(index);
}

// A plain upper-case name when the host name is a free 8.3 name, otherwise
// an alias: the start of the name, '~', a number and the last extension.
void DirectoryNames::Name(Entry& entry, CountedOn& countedOn) {
  const LongName longName = PrepareLongName(HostName(entry));
  const std::string base = longName.name.substr(0, longName.name.find('.'));
  const std::string plain = DropTrailingDot(longName.name);
  if (!longName.forceAlias && base.size() <= kNameLength && !IsOnlyDots(plain) && !IsTaken(plain)) {
    entry.dosName = ShortName(plain);
    entry.ownsAlias = false;
    return;
  }
  const std::size_t lastDot = longName.name.rfind('.');
  const std::string extension = lastDot == std::string::npos
                                    ? std::string()
                                    : longName.name.substr(lastDot, 1 + kExtensionLength);
  // The number search can miss an alias of the same start (DOSBox then
  // gives one name twice); counting on until the name is free keeps every
  // name unique. Where names of the same start were counted on before in
  // this Update, the numbers known to be taken are passed over at once:
  // many names of one short start and a long extension would otherwise
  // count on over all the others each.
  std::string name;
  std::size_t kept = 0;
  const unsigned first = NextAliasNumber(longName.name);
  unsigned number = first;
  const std::string start = base.substr(0, kNameLength - 1) + extension;
  const auto counted = countedOn.find(start);
  if (counted != countedOn.end() && counted->second.low <= number &&
      number < counted->second.high) {
    number = counted->second.high;
  }
  for (;; ++number) {
    const std::string digits = std::to_string(number);
    const std::size_t room = kNameLength - 1 > digits.size() ? kNameLength - 1 - digits.size() : 0;
    kept = std::min(base.size(), room);
    name.assign(base, 0, kept);
    name.append(1, '~').append(digits).append(extension);
    name = DropTrailingDot(name.substr(0, kShortNameLength));
    if (!IsTaken(name)) break;
  }
  const Alias alias{ShortName(name), static_cast<std::uint8_t>(kept),
                    static_cast<std::uint8_t>(std::min(name.find('.'), name.size()) - kept),
                    number};
  entry.dosName = alias.name;
  entry.ownsAlias = true;
  aliases_.Insert(alias);
  // From the first number tried to this one, every name is taken now.
  if (number == first) return;
  TakenNumbers& taken = countedOn[start];
  if (first <= taken.high && taken.low <= number + 1 && taken.high > taken.low) {
    taken = {std::min(taken.low, first), std::max(taken.high, number + 1)};
  } else {
    taken = {first, number + 1};
  }
}

bool DirectoryNames::IsTaken(std::string_view dosName) const {
  return presentByDosName_.Find(dosName, DosNames()) || aliases_.Contains(dosName);
}

// Blocks are split in two at this size, so each holds 256 to 512 aliases.
constexpr std::size_t kAliasBlockSize = 512;
// A block grows by this many aliases at a time: doubling would give a block
// of 257 aliases room for 512, a quarter of the list's memory unused.
constexpr std::size_t kAliasBlockGrowth = 32;

std::size_t DirectoryNames::AliasList::BlockOf(std::size_t position) const {
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                  starts_.begin()) -
         1;
}

// The first block whose last alias is not before the name, else the last.
std::size_t DirectoryNames::AliasList::BlockFor(std::string_view name) const {
  const auto block = std::lower_bound(blocks_.begin(), blocks_.end(), name,
                                      [](const Block& block, std::string_view other) {
                                        return std::string_view(block.aliases.back().name) < other;
                                      });
  return static_cast<std::size_t>(std::min(block, blocks_.end() - 1) - blocks_.begin());
}

const DirectoryNames::Alias& DirectoryNames::AliasList::At(std::size_t position) const {
  const std::size_t block = BlockOf(position);
  return blocks_[block].aliases[position - starts_[block]];
}

std::vector<DirectoryNames::Alias>::const_iterator DirectoryNames::AliasList::FirstAliasNotBefore(
    const std::vector<Alias>& aliases, std::string_view name) {
  return std::lower_bound(aliases.begin(), aliases.end(), name,
                          [](const Alias& alias, std::string_view other) {
                            return std::string_view(alias.name) < other;
                          });
}

bool DirectoryNames::AliasList::Contains(std::string_view name) const {
  if (blocks_.empty()) return false;
  const std::vector<Alias>& aliases = blocks_[BlockFor(name)].aliases;
  const auto alias = FirstAliasNotBefore(aliases, name);
  return alias != aliases.end() && std::string_view(alias->name) == name;
}

void DirectoryNames::AliasList::Widen(Block& block, const Alias& alias) {
  block.leastKept = std::min(block.leastKept, alias.kept);
  block.mostKept = std::max(block.mostKept, alias.kept);
  block.shortestNumber = std::min(block.shortestNumber, alias.numberLength);
  block.longestNumber = std::max(block.longestNumber, alias.numberLength);
}

void DirectoryNames::AliasList::Summarize(Block& block) {
  Block summary;
  for (const Alias& alias : block.aliases) Widen(summary, alias);
  summary.aliases = std::move(block.aliases);
  block = std::move(summary);
}

// Whether every alias of the block is compared by `length` characters with
// a candidate of a name part this long: by the characters each kept where
// the candidate is no longer than any alias's name part, by the candidate's
// less each '~' and digits where it is longer than every one.
bool DirectoryNames::AliasList::AllComparedBy(const Block& block, std::size_t candidateName,
                                              std::size_t length) {
  if (candidateName <= std::size_t{block.leastKept} + block.shortestNumber) {
    return block.leastKept == block.mostKept && block.leastKept == length;
  }
  if (candidateName > std::size_t{block.mostKept} + block.longestNumber) {
    return block.shortestNumber == block.longestNumber &&
           candidateName - block.shortestNumber == length;
  }
  return false;
}

void DirectoryNames::AliasList::Insert(const Alias& alias) {
  if (blocks_.empty()) blocks_.emplace_back();
  const std::size_t index = size_ == 0 ? 0 : BlockFor(alias.name);
  std::vector<Alias>& aliases = blocks_[index].aliases;
  Widen(blocks_[index], alias);
  if (aliases.size() == aliases.capacity()) aliases.reserve(aliases.size() + kAliasBlockGrowth);
  aliases.insert(FirstAliasNotBefore(aliases, alias.name), alias);
  if (aliases.size() >= kAliasBlockSize) {
    Block second{std::vector<Alias>(aliases.begin() + kAliasBlockSize / 2, aliases.end())};
    aliases.resize(kAliasBlockSize / 2);
    aliases.shrink_to_fit();  // aliases that come in order never come back to it
    Summarize(second);
    Summarize(blocks_[index]);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(second));
  }
  ++size_;
  starts_.resize(blocks_.size());
  for (std::size_t block = index; block < blocks_.size(); ++block) {
    starts_[block] = block == 0 ? 0 : starts_[block - 1] + blocks_[block - 1].aliases.size();
  }
}

std::size_t DirectoryNames::AliasList::EndOfRun(std::size_t position,
                                                std::size_t candidateName) const {
  const std::size_t length = ComparedLength(candidateName, At(position));
  const auto alike = [&](const Alias& alias) {
    return ComparedLength(candidateName, alias) == length;
  };
  std::size_t block = BlockOf(position);
  std::size_t index = position - starts_[block];
  for (; block < blocks_.size(); ++block, index = 0) {
    if (AllComparedBy(blocks_[block], candidateName, length)) continue;
    const std::vector<Alias>& aliases = blocks_[block].aliases;
    const auto other = std::find_if_not(aliases.begin() + static_cast<std::ptrdiff_t>(index),
                                        aliases.end(), alike);
    if (other != aliases.end()) {
      return starts_[block] + static_cast<std::size_t>(other - aliases.begin());
    }
  }
  return size_;
}

// How many characters of the candidate an alias is compared by, as DOSBox
// does it: the characters the alias kept before its '~', or more when the
// candidate's name part (cut to 8) is longer than that plus "~N".
std::size_t DirectoryNames::ComparedLength(std::size_t candidateName, const Alias& alias) {
  return candidateName > alias.kept + alias.numberLength ? candidateName - alias.numberLength
                                                         : alias.kept;
}

// Binary search over the aliases given so far, each compared by its
// compared length; on a match the walk goes on forward while the names
// still match, and the last one's number plus one is next. Within a run of
// aliases that the candidate is compared with by one length, in name order,
// the ones that match lie together: the walk halves its way to the last of
// them instead of stepping.
unsigned DirectoryNames::NextAliasNumber(std::string_view candidate) const {
  const std::size_t candidateName = std::min({candidate.find('.'), candidate.size(), kNameLength});
  const auto compare = [candidate, candidateName](const Alias& alias) {
    const std::size_t length = ComparedLength(candidateName, alias);
    return candidate.substr(0, length).compare(std::string_view(alias.name).substr(0, length));
  };
  long low = 0;
  long high = static_cast<long>(aliases_.Size()) - 1;
  while (low <= high) {
    const long mid = (low + high) / 2;
    const int order = compare(aliases_.At(static_cast<std::size_t>(mid)));
    if (order > 0) {
      low = mid + 1;
    } else if (order < 0) {
      high = mid - 1;
    } else {
      std::size_t last = static_cast<std::size_t>(mid);
      for (;;) {
        const std::size_t end = aliases_.EndOfRun(last, candidateName);
        std::size_t notMatching = end;
        while (notMatching - last > 1) {
          const std::size_t middle = last + (notMatching - last) / 2;
          (compare(aliases_.At(middle)) == 0 ? last : notMatching) = middle;
        }
        if (last + 1 < end || end == aliases_.Size() || compare(aliases_.At(end)) != 0) break;
        last = end;
      }
      return aliases_.At(last).number + 1;
    }
  }
  return 1;
}

const DirectoryNames::Entry* DirectoryNames::Find(std::string_view upperName) const {
  const std::optional<std::uint32_t> byDos = presentByDosName_.Find(upperName, DosNames());
  if (byDos) return &entries_[*byDos];
  for (const Entry& entry : entries_) {
    if (entry.present && UpperAscii(HostName(entry)) == upperName) return &entry;
  }
  return nullptr;
}

void DirectoryNames::IndexHostNames() const {
  const NameIndex::NameOf hostNameOf = HostNames();
  byHostName_.Reserve(entries_.size() - hostNamesIndexed_, hostNameOf);
  for (; hostNamesIndexed_ < entries_.size(); ++hostNamesIndexed_) {
    byHostName_.Put(static_cast<std::uint32_t>(hostNamesIndexed_), hostNameOf);
  }
}

const DirectoryNames::Entry* DirectoryNames::FindHostName(std::string_view hostName) const {
  IndexHostNames();
  const std::optional<std::uint32_t> known = byHostName_.Find(hostName, HostNames());
  if (!known || !entries_[*known].present) return nullptr;
  return &entries_[*known];
}

std::optional<std::string> DirectoryNames::VanishedHostName(std::string_view dosName) const {
  const auto vanished = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& entry) {
    return !entry.present && entry.dosName == dosName;
  });
  if (vanished == entries_.rend()) return std::nullopt;
  return std::string(HostName(*vanished));
}

}  // namespace gk::dosfs
