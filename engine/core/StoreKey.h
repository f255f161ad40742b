#pragma once
// A key of the persistent store together with the type of its value. A system lists its keys once
// as `StoreKey<T>` constants; reads and writes through them cannot mistype a name or mix up a type.
//
//   inline constexpr engine::StoreKey<int> kLevel{"levelNo"};
//   int level = engine::read(store, kLevel, 0);
//   engine::write(store, kLevel, level + 1);
#include <string>

#include "engine/core/Store.h"

namespace engine {

template <class T>
struct StoreKey {
  const char* name;
};

inline int read(const Store& store, StoreKey<int> key, int fallback) { return store.getInt(key.name, fallback); }
inline float read(const Store& store, StoreKey<float> key, float fallback) {
  return store.getFloat(key.name, fallback);
}
inline std::string read(const Store& store, StoreKey<std::string> key, const std::string& fallback) {
  return store.getString(key.name, fallback);
}
inline void write(Store& store, StoreKey<int> key, int value) { store.setInt(key.name, value); }
inline void write(Store& store, StoreKey<float> key, float value) { store.setFloat(key.name, value); }
inline void write(Store& store, StoreKey<std::string> key, const std::string& value) {
  store.setString(key.name, value);
}

}  // namespace engine
