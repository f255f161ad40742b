#pragma once
// A perspective view of the scene from its object's position along its forward (+z) axis.
// Screen points are pixels with the origin at the bottom-left corner; see Screen.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class Engine;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // On screens narrower than this (portrait phones) the vertical view widens so that the
  // horizontal view stays what it is at this aspect.
  float minAspect = 0.5625f;
  int depth = 0;  // the main camera is the deepest enabled one

  // The ray from the camera's position through the screen point; the direction has length 1.
  Ray screenPointToRay(glm::vec2 screenPoint) const;
  // x and y in pixels; z is the distance in front of the camera along its forward axis.
  glm::vec3 worldToScreenPoint(glm::vec3 worldPoint) const;
  // The inverse: z is the distance in front of the camera.
  glm::vec3 screenToWorldPoint(glm::vec3 screenPoint) const;

  glm::vec2 pixelSize() const;
  float aspect() const;
  float effectiveFieldOfView() const;  // vertical, degrees, after the minAspect rule
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;

  // The camera tagged "MainCamera", else the enabled camera with the highest depth; null if none.
  static Camera* main(Engine& engine);

  void fields(Fields& f) override {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("minAspect", minAspect);
    f("depth", depth);
  }

 private:
  glm::vec2 tangents() const;  // half-extents of the view at distance 1
};

}  // namespace engine
