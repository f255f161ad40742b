/*
 * Keeps the remote entries behind shared pointers and hands them out by position, either as
 * references or as shared owners. Bounds are checked on both routes, but the index operators
 * answer a bad position with an entry while shared() answers with null. The rest compares a
 * configured table with the declared values and returns the differences as text, which
 * VantleAnalysisManager::checkFields passes on.
 */
#include "plugin/analytics/RemoteDataList.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

namespace plugin {

// The result is a reference, so the spare has to outlive the call; it is a mutable member because
// const reads end here too. Each call resets it, so a value written through an earlier spare
// reference is gone after the next bad read.
FirebaseRemoteData& RemoteDataList::spare(std::size_t position) const {
  engine::log::error("Remote data table has " + std::to_string(entries_.size()) + " entries but position " +
                     std::to_string(position) + " was read; configure at least eight entries");
  spare_ = FirebaseRemoteData{};
  return spare_;
}

FirebaseRemoteData& RemoteDataList::operator[](std::size_t position) {
  return position < entries_.size() ? *entries_[position] : spare(position);
}

const FirebaseRemoteData& RemoteDataList::operator[](std::size_t position) const {
  return position < entries_.size() ? *entries_[position] : spare(position);
}

// Gives the caller a share in the entry, so it stays alive even if the table is cleared meanwhile;
// applyRemoteValues relies on this while subscribers run.
std::shared_ptr<FirebaseRemoteData> RemoteDataList::shared(std::size_t position) const {
  return position < entries_.size() ? entries_[position] : nullptr;
}

// Compares addresses, not contents: an equal copy of an entry is not contained.
bool RemoteDataList::contains(const FirebaseRemoteData& entry) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == &entry; });
}

// The returned reference survives later growth of the vector, as only the pointers move and the
// entry itself stays where it is on the heap.
FirebaseRemoteData& RemoteDataList::Add(FirebaseRemoteData entry) {
  entries_.push_back(std::make_shared<FirebaseRemoteData>(std::move(entry)));
  return *entries_.back();
}

namespace {

// Reports at most one problem per entry: after a wrong name or type, comparing the default would
// say nothing useful. A JSON declaration takes neither branch at the end, so only its name and
// type are checked.
template <class T>
void checkDeclared(const RemoteDataList& table, const RemoteValue<T>& declared, const std::string& field,
                   std::vector<std::string>& problems) {
  const std::size_t at = position(declared.entry);
  const FirebaseRemoteData& e = table[at];
  const std::string path = fmt::format("{}[{}]", field, at);
  if (e.name != declared.name) {
    problems.push_back(
        fmt::format("field '{}.name': position {} is \"{}\", not \"{}\"", path, at, declared.name, e.name));
    return;
  }
  if (std::string_view(toString(e.type)) != remoteTypeName(declared)) {
    problems.push_back(fmt::format("field '{}.type': \"{}\" is {}, not {}", path, declared.name,
                                   remoteTypeName(declared), toString(e.type)));
    return;
  }
  if constexpr (std::is_same_v<T, bool>) {
    if (e.DefaultValue_Boolean != declared.fallback)
      problems.push_back(fmt::format("field '{}.DefaultValue_Boolean': \"{}\" defaults to {}, not {}", path,
                                     declared.name, declared.fallback, e.DefaultValue_Boolean));
  } else if constexpr (std::is_same_v<T, int>) {
    if (e.DefaultValue_Number != declared.fallback)
      problems.push_back(fmt::format("field '{}.DefaultValue_Number': \"{}\" defaults to {}, not {}", path,
                                     declared.name, declared.fallback, e.DefaultValue_Number));
  }
}

}  // namespace

std::vector<std::string> RemoteDataList::declarationProblems(const std::string& field) const {
  std::vector<std::string> problems;
  constexpr std::size_t configured = position(RemoteEntry::DeviceSettings);
  if (entries_.empty()) return problems;
  // A wrong count ends the check here. With six entries, for example, positions 6 and 7 would
  // otherwise be read from the spare entry and reported as misnamed.
  if (entries_.size() != configured) {
    problems.push_back(
        fmt::format("field '{}': {} entries, not the {} declared ones (the two documents are "
                    "appended at start-up)",
                    field, entries_.size(), configured));
    return problems;
  }
  checkDeclared(*this, remote::InterstitialAfterLevel, field, problems);
  checkDeclared(*this, remote::Banner, field, problems);
  checkDeclared(*this, remote::AppOpen, field, problems);
  checkDeclared(*this, remote::InterstitialLevel, field, problems);
  checkDeclared(*this, remote::LoopNo, field, problems);
  checkDeclared(*this, remote::BannerLoop, field, problems);
  checkDeclared(*this, remote::RewardedSkip, field, problems);
  checkDeclared(*this, remote::InterstitialCooldown, field, problems);
  return problems;
}

engine::ListField RemoteDataList::listField() {
  return engine::ListField{entries_.size(),
                           [this](std::size_t n) {
                             // Growing leaves null pointers at the end, which the loop fills at
                             // once because the index operators dereference without a null test.
                             // Going from 2 to 4 entries keeps the first two objects and creates
                             // two.
                             entries_.resize(n);
                             for (auto& e : entries_)
                               if (!e) e = std::make_shared<FirebaseRemoteData>();
                           },
                           [this](engine::Fields& f, std::size_t i) { f("", *entries_[i]); }};
}

}  // namespace plugin
