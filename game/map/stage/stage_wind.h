// The wind that sways the field battle's trees and moves its grass: a gust model drives the
// wind. The engine's gust model with random gusts belongs to the field-battle work; until it
// exists the gust breathes steadily (a sine over its phase between the ends of its strength
// range), so that a battle's trees and grass move alike on every run.
#pragma once

#include <memory>

#include "engine/math/matrix_builders.h"

namespace obgl {

class CGust {
 public:
  // Moves the phase by phaseRate x step (wrapping at 2 pi) and recomputes the strength and
  // the blended direction.
  void Advance(float step);
  float Strength() const { return strength_; }
  const Vector4& CurrentDirection() const { return current_; }
  float Phase() const { return phase_; }

  float phaseRate = 0.0f;
  Vector4 direction{1.0f, 0.0f, 0.0f, 0.0f};
  float directionBlend = 0.0f;
  float gustChance = 0.0f;
  float strengthMin = 0.0f;
  float strengthMax = 0.0f;
  float hold = 0.0f;

 private:
  float phase_ = 0.0f;
  float strength_ = 0.0f;
  Vector4 current_{1.0f, 0.0f, 0.0f, 0.0f};
};

namespace grass {

class CWind {
 public:
  static std::unique_ptr<CWind> Create() { return std::make_unique<CWind>(); }
  // Copies the gust's direction and strength; speed and amplitude lie in their ranges as the
  // strength lies in the gust's; the phase advances by the speed and wraps at 2 pi.
  void Follow(const CGust& gust);

  const Vector4& Direction() const { return direction_; }
  // The gust's current strength.
  float GustValue() const { return gustValue_; }
  float Speed() const { return speed_; }
  float Amplitude() const { return amplitude_; }
  float Phase() const { return phase_; }

  float speedMin = 0.0f;
  float speedMax = 0.0f;
  float amplitudeMin = 0.0f;
  float amplitudeMax = 0.0f;
  // The three further values the grass shader reads.
  float values[3] = {};

 private:
  Vector4 direction_{1.0f, 0.0f, 0.0f, 0.0f};
  float gustValue_ = 0.0f;
  float speed_ = 0.0f;
  float amplitude_ = 0.0f;
  float phase_ = 0.0f;
};

}  // namespace grass
}  // namespace obgl
