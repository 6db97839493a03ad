// Corps formation helpers.
#include "game/world/corps/gundan_formation.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <array>

namespace {

// Rows by character, columns by the number of abilities above the commander.
constexpr std::array<std::array<std::int32_t, 5>, 8> kCommanderAttitude = {{
    {3, 2, 0, -2, -3},
    {2, 1, 0, 0, 0},
    {4, 3, 0, -3, -4},
    {4, 2, 0, -2, -4},
    {0, 0, 0, 0, 0},
    {4, 2, 0, -2, -4},
    {2, 1, 0, 0, 0},
    {2, 1, 0, 0, 0},
}};
constexpr int kCharacterShift = 29;
constexpr int kCharacterWidth = 3;

}  // namespace

std::int32_t AddGundanKin(CGundan* c, std::int32_t n) { return c != nullptr ? c->AddGold(n) : 0; }
std::int32_t SubGundanKin(CGundan* c, std::int32_t n) { return c != nullptr ? c->SubGold(n) : 0; }
std::int32_t SetGundanKin(CGundan* c, std::int32_t v) { return c != nullptr ? c->SetGold(v) : 0; }
std::int32_t AddGundanHyourou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->AddSupplies(n) : 0;
}
std::int32_t SubGundanHyourou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->SubSupplies(n) : 0;
}
std::int32_t SetGundanHyourou(CGundan* c, std::int32_t v) {
  return c != nullptr ? c->SetSupplies(v) : 0;
}
std::int32_t AddGundanGunba(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->AddHorses(n) : 0;
}
std::int32_t SubGundanGunba(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->SubHorses(n) : 0;
}
std::int32_t SetGundanGunba(CGundan* c, std::int32_t v) {
  return c != nullptr ? c->SetHorses(v) : 0;
}
std::int32_t AddGundanTeppou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->AddMuskets(n) : 0;
}
std::int32_t SubGundanTeppou(CGundan* c, std::int32_t n) {
  return c != nullptr ? c->SubMuskets(n) : 0;
}
std::int32_t SetGundanTeppou(CGundan* c, std::int32_t v) {
  return c != nullptr ? c->SetMuskets(v) : 0;
}
void AddGundanWorkers(CGundan* c, std::int32_t n) {
  if (c != nullptr) c->AddFreeWorkers(n);
}
void SubGundanWorkers(CGundan* c, std::int32_t n) {
  if (c != nullptr) c->SubFreeWorkers(n);
}

CGundan* AllocClanGundan(CSeiryoku* clan, bool skipFirstSlots) {
  CWorld* world = GetWorld();
  CGundan* corps = world != nullptr && clan != nullptr ? world->AllocGundan() : nullptr;
  if (corps == nullptr) return nullptr;
  corps->SetClan(clan);
  clan->AddGundan(corps, skipFirstSlots);
  if (clan->IsPlayer()) {
    corps->SetDelegated(0, true);
    corps->SetDelegated(1, true);
  }
  return corps;
}

void DissolveGundan(CGundan* corps, CGundan* destination) {
  CWorld* world = GetWorld();
  if (corps == nullptr || world == nullptr) return;
  if (CGundanRemarkBoard* board = world->GetRemarkBoard(); board != nullptr)
    board->RemoveRemarksOf(corps);
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
    CKyoten* base = world->GetKyoten(id);
    if (!base->IsOnMap() && base->GetGundan() == corps) base->SetGundan(destination);
  }
  if (CSeiryoku* clan = corps->GetSeiryoku(); clan != nullptr) clan->RemoveGundan(corps);
  world->RemoveGundan(corps);
  corps->Reset();
}

std::int32_t CommanderAttitude(const CBushou* officer, const CGundan* corps) {
  if (officer == nullptr || !IsValidRecord(corps)) return 0;
  const CBushou* commander = corps->GetCommander();
  if (commander == nullptr) return 0;
  const std::int32_t above = (officer->GetTousotsu() > commander->GetTousotsu() ? 1 : 0) +
                             (officer->GetBuyuu() > commander->GetBuyuu() ? 1 : 0) +
                             (officer->GetChiryaku() > commander->GetChiryaku() ? 1 : 0) +
                             (officer->GetSeiji() > commander->GetSeiji() ? 1 : 0);
  const std::int32_t character = officer->GetFlagField(kCharacterShift, kCharacterWidth);
  return kCommanderAttitude[static_cast<std::size_t>(character)][static_cast<std::size_t>(above)];
}
