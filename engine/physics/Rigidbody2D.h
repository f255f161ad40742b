#pragma once
// A rigid body locked to its z plane: moves in x and y, turns about z. It meets only planar
// colliders (BoxCollider2D, CircleCollider2D) and other planar bodies; ray casts never hit it.

#include "engine/physics/Rigidbody.h"

namespace engine {

class Rigidbody2D : public Rigidbody {
 public:
  Rigidbody2D() { makePlanar(); }
};

}  // namespace engine
