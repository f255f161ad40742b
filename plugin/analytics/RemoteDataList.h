#pragma once
// The remote data table: an ordered list of entries read by position. Entries are shared objects,
// so an entry kept in a field of its own (the two device-settings entries) is the very entry the
// list holds and a fetch that writes one is seen through the other.
//
// Reading past the end is a configuration error (the code reads positions 0 to 7 without checking):
// it is logged and yields a spare entry with the built-in defaults instead of undefined behaviour.
#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "plugin/analytics/FirebaseRemoteData.h"
#include "plugin/constants/RemoteEntries.h"

namespace plugin {

class RemoteDataList {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  FirebaseRemoteData& operator[](std::size_t position);
  const FirebaseRemoteData& operator[](std::size_t position) const;
  FirebaseRemoteData& operator[](RemoteEntry entry) { return (*this)[position(entry)]; }
  const FirebaseRemoteData& operator[](RemoteEntry entry) const { return (*this)[position(entry)]; }
  // A declared value, from the field of its type.
  bool value(const RemoteValue<bool>& v) const { return (*this)[v.entry].DefaultValue_Boolean; }
  int value(const RemoteValue<int>& v) const { return (*this)[v.entry].DefaultValue_Number; }
  const std::string& value(const RemoteValue<RemoteJson>& v) const { return (*this)[v.entry].DefaultValue_Json; }
  std::shared_ptr<FirebaseRemoteData> shared(std::size_t position) const;
  bool contains(const FirebaseRemoteData& entry) const;

  void Add(std::shared_ptr<FirebaseRemoteData> entry) {
    assert(entry && "added no entry to the remote data table: every position is read as an entry");
    entries_.push_back(std::move(entry));
  }
  FirebaseRemoteData& Add(FirebaseRemoteData entry);
  void Clear() { entries_.clear(); }

  // The list as a field of its owner (content files, copies, inspection).
  engine::ListField listField();
  // How the list, as configured in content under the field `field`, differs from the declared
  // values of positions 0 to 7 (name, type and default), each as "field 'PATH': why". An empty list
  // is not configured and passes; the two documents are appended in code and not part of it.
  std::vector<std::string> declarationProblems(const std::string& field) const;

 private:
  FirebaseRemoteData& spare(std::size_t position) const;

  std::vector<std::shared_ptr<FirebaseRemoteData>> entries_;
  mutable FirebaseRemoteData spare_;
};

}  // namespace plugin
