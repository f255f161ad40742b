#pragma once
// Builds the Bullet shape of a collider definition with its scale baked in; internal.

#include <LinearMath/btTransform.h>

#include <memory>

#include "engine/physics/ColliderDef.h"

class btCollisionShape;

namespace engine {

std::unique_ptr<btCollisionShape> makeColliderShape(const ColliderDef& def);
// Where the shape sits in the frame its pose is given in (centre offset included, scaled).
btTransform colliderShapeTransform(const ColliderDef& def);
// Volume of the scaled shape, for the mass-weighted centre of mass; 0 for the floor.
float colliderVolume(const ColliderDef& def);
bool sameGeometry(const ColliderDef& a, const ColliderDef& b);
bool isPlanarShape(ColliderShape shape);

}  // namespace engine
