/*
 * Keeps the entries as shared heap objects, so references to them survive growth of the list. The
 * index operators answer a position past the end with a logged spare entry, while shared() answers
 * null without logging, which suits loops that test the pointer.
 */
#include "plugin/analytics/RemoteDataList.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace plugin {

FirebaseRemoteData& RemoteDataList::spare(std::size_t position) const {
  engine::log::error("Remote data table has " + std::to_string(entries_.size()) + " entries but position " +
                     std::to_string(position) + " was read; configure at least eight entries");
  // One spare serves every bad read and is reset each time, so a value written into it is lost at
  // the next one.
  spare_ = FirebaseRemoteData{};
  return spare_;
}

FirebaseRemoteData& RemoteDataList::operator[](std::size_t position) {
  return position < entries_.size() ? *entries_[position] : spare(position);
}

const FirebaseRemoteData& RemoteDataList::operator[](std::size_t position) const {
  return position < entries_.size() ? *entries_[position] : spare(position);
}

std::shared_ptr<FirebaseRemoteData> RemoteDataList::shared(std::size_t position) const {
  return position < entries_.size() ? entries_[position] : nullptr;
}

bool RemoteDataList::contains(const FirebaseRemoteData& entry) const {
  // Compares addresses, not contents: an equal copy of an entry does not count as contained.
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == &entry; });
}

FirebaseRemoteData& RemoteDataList::Add(FirebaseRemoteData entry) {
  entries_.push_back(std::make_shared<FirebaseRemoteData>(std::move(entry)));
  return *entries_.back();
}

engine::ListField RemoteDataList::listField() {
  return engine::ListField{entries_.size(),
                           [this](std::size_t n) {
                             // Entries within the new size keep their objects; added slots start
                             // null and are filled here because the visitor below dereferences
                             // them.
                             entries_.resize(n);
                             for (auto& e : entries_)
                               if (!e) e = std::make_shared<FirebaseRemoteData>();
                           },
                           [this](engine::Fields& f, std::size_t i) { f("", *entries_[i]); }};
}

}  // namespace plugin
