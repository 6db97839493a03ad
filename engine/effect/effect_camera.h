// The camera effects are seen through: an engine camera that also keeps a perspective
// projection divided by the far distance (so clip w is the view depth over far, the depth
// key of the display lists) and the view matrix times that projection. The display list
// embeds one and loads it from the scene camera every frame; a duplicator moves a copy of it
// by each duplicate's transform.
#pragma once

#include "engine/scene/camera.h"

namespace obgl {

class CEffectCameraOBGL : public CCamera {
 public:
  CEffectCameraOBGL() = default;
  CEffectCameraOBGL(const CEffectCameraOBGL& other) = default;
  CEffectCameraOBGL& operator=(const CEffectCameraOBGL& other) = default;
  ~CEffectCameraOBGL() override = default;

  // Copies the description, recomputes the camera matrices and builds both effect matrices.
  // False, and the camera left as it was, for a null description or one without a
  // projection: near equal to far, a field of view outside (0, pi), an aspect of 0, or
  // values that are not finite.
  bool SetCamera(const S_CAMERA* desc);
  // View, view-projection and effect view-projection each become m x (the matrix).
  void Transform(const Matrix44& m);

  const Matrix44& EffectProjection() const { return effectProjection_; }
  const Matrix44& EffectViewProjection() const { return effectViewProjection_; }

  // The effect projection of a description (every element of the right-handed -1..1
  // perspective divided by far); false when it has none (see SetCamera).
  static bool BuildEffectProjection(const S_CAMERA& desc, Matrix44* out);

 private:
  Matrix44 effectProjection_ = IdentityMatrix44();
  Matrix44 effectViewProjection_ = IdentityMatrix44();
};

}  // namespace obgl
