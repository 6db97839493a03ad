// temporary: replaced by the ground work
// Bodies that do nothing, so that the town display links before the ground lands.
#include "game/map/render/town_ground.h"

void CTownGround::Bind(const TownGroundLinks& links) { links_ = links; }
void CTownGround::SetDistrictGroundCode(std::uint32_t, std::int32_t, std::int32_t) {}
std::int32_t CTownGround::GetDistrictGroundCode(std::uint32_t, std::int32_t) const { return 0; }
void CTownGround::ApplyDistrictGroundCode(std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {
}
void CTownGround::RegisterCellGround(std::int32_t, std::int32_t, TownGroundSource, std::int32_t) {}
void CTownGround::RegisterFacilityGround(std::int32_t, std::int32_t, TownGroundSource,
                                         std::int32_t) {}
std::int32_t CTownGround::DetailSlotOf(std::int32_t) const { return -1; }
void CTownGround::BuildDetailGrid(std::uint32_t, std::int32_t) {}
void CTownGround::RemoveDetailTown(std::int32_t) {}
void CTownGround::RemoveDetailTownOf(const CKyoten&) {}
void CTownGround::ClearDetailTowns() {}
void CTownGround::UpdateTownDisplay() {}
void CTownGround::UpdateDetailTowns(bool) {}
void CTownGround::FocusDetailTownsOnPlayer() {}
void CTownGround::FlushPendingGround() {}
void CTownGround::Clear() {}
