#pragma once
// Weak references to objects and components. A reference reads as none once its target is destroyed:
// "missing or destroyed" is one test, `if (ref)`.
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Base of everything a reference can point at. The token dies with the target; it is made only
// when the first reference is taken, since most objects and components never get one.
class Trackable {
 public:
  Trackable() = default;
  Trackable(const Trackable&) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;
  // Null once the target's life has ended.
  const std::shared_ptr<char>& lifeToken() const {
    if (!life_ && !ended_) life_ = std::make_shared<char>(0);
    return life_;
  }
  bool alive() const { return !ended_; }

 protected:
  void endLife() {
    ended_ = true;
    life_.reset();
  }

 private:
  mutable std::shared_ptr<char> life_;
  bool ended_ = false;
};

// Type-erased part of a reference; the field system works on this.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Trackable* t) { reset(t); }
  Trackable* target() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  void reset(const Trackable* t = nullptr) {
    ptr_ = const_cast<Trackable*>(t);
    life_ = t ? std::weak_ptr<char>(t->lifeToken()) : std::weak_ptr<char>();
    if (t && !t->lifeToken()) ptr_ = nullptr;
  }
  explicit operator bool() const { return target() != nullptr; }

 private:
  Trackable* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* t) : RefBase(static_cast<const Trackable*>(t)) {}
  Ref(const T& t) : RefBase(static_cast<const Trackable*>(&t)) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(static_cast<const Trackable*>(static_cast<const T*>(other.get()))) {}

  T* get() const { return static_cast<T*>(target()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  Ref& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace engine
