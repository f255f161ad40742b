#pragma once
// Handles to what a PhysicsWorld owns: a slot index plus a generation, so a handle to something
// destroyed resolves to nothing instead of to whatever took its slot. A default handle is none.

#include <cstdint>

namespace engine {

template <typename Tag>
struct PhysicsId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live entry

  explicit operator bool() const { return generation != 0; }
  friend bool operator==(PhysicsId, PhysicsId) = default;
};

using BodyId = PhysicsId<struct BodyTag>;
using ColliderId = PhysicsId<struct ColliderTag>;
using JointId = PhysicsId<struct JointTag>;

}  // namespace engine
