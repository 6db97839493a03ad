// The battle ground's placed objects as the castle structures see them: the manager's
// CKaisenField, whose changes also reach the stage that shows them.
#pragma once

#include "game/battle/siege/kaisen_structures.h"

class CKaisenFieldObjects final : public IKaisenPlacedObjects {
 public:
  std::vector<std::int32_t> ObjectsOfType(std::int32_t type) const override;
  std::int32_t TypeOf(std::int32_t index) const override;
  Vector4 PositionOf(std::int32_t index) const override;
  float RotationOf(std::int32_t index) const override;
  std::uint8_t VariantOf(std::int32_t index) const override;
  bool IsShown(std::int32_t index) const override;
  void SetShown(std::int32_t index, bool shown) override;
  void MoveObject(std::int32_t index, const Vector4& position, float rotation) override;
  // The stage's placed-object display refreshes and raises its refresh flag.
  void RefreshObjects() override;
  std::int32_t UnitScale() const override;
};
