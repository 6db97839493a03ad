/*
 * Answers the castle structures' questions about placed objects by handing each call to the field
 * that the unit manager owns. It keeps no state, so a change made here is seen at once by
 * everything else that reads that field. Showing, hiding and moving go to the field one object at
 * a time, while RefreshObjects goes to the stage and is meant to follow a batch of such changes.
 */
#include "game/battle/siege/kaisen_field_objects.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_field.h"

namespace {

// The index must be a real object's: a negative one turns into a huge size_t. Callers test for
// kNoPlacedObject first.
const KaisenPlacedObject& FieldObjectAt(std::int32_t index) {
  return GetUnitManager().field.Object(static_cast<std::size_t>(index));
}

}  // namespace

std::vector<std::int32_t> CKaisenFieldObjects::ObjectsOfType(std::int32_t type) const {
  return GetUnitManager().field.ObjectsOfType(type);
}

std::int32_t CKaisenFieldObjects::TypeOf(std::int32_t index) const {
  return FieldObjectAt(index).type;
}

Vector4 CKaisenFieldObjects::PositionOf(std::int32_t index) const {
  const KaisenPlacedObject& object = FieldObjectAt(index);
  return {object.x, object.y, object.z, 1.0f};
}

float CKaisenFieldObjects::RotationOf(std::int32_t index) const {
  return FieldObjectAt(index).rotation;
}

std::uint8_t CKaisenFieldObjects::VariantOf(std::int32_t index) const {
  return FieldObjectAt(index).variant;
}

bool CKaisenFieldObjects::IsShown(std::int32_t index) const {
  return GetUnitManager().field.IsShown(static_cast<std::size_t>(index));
}

void CKaisenFieldObjects::SetShown(std::int32_t index, bool shown) {
  GetUnitManager().field.SetShown(static_cast<std::size_t>(index), shown);
}

void CKaisenFieldObjects::MoveObject(std::int32_t index, const Vector4& position, float rotation) {
  GetUnitManager().field.MoveObject(static_cast<std::size_t>(index), position, rotation);
}

void CKaisenFieldObjects::RefreshObjects() {
  IKaisenStage& stage = GetKaisenStage();
  stage.RefreshPlacedObjects();
  stage.RaiseRefresh();
}

std::int32_t CKaisenFieldObjects::UnitScale() const { return GetUnitManager().field.UnitScale(); }
