// The capture, support and defence corps instructions.
#include "game/command/military/gundan_shiji_commands.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"

namespace {

// The three NoBase ids refuse a whole command through CheckAvailableWith; the three Refused ids
// turn down a single picked corps through AcceptsCorpsWith. A new instruction needs one of each.
constexpr std::int32_t kMsgKouryakuNoBase = 17726;
constexpr std::int32_t kMsgShienNoBase = 17735;
constexpr std::int32_t kMsgBoueiNoBase = 17730;
constexpr std::int32_t kMsgKouryakuRefused = 17738;
constexpr std::int32_t kMsgShienRefused = 17737;
constexpr std::int32_t kMsgBoueiRefused = 17733;

}  // namespace

// With a null out the call only counts, so it can also serve as a test for whether the corps has a
// target.
std::int32_t CKouryakuShijiCommand::CollectTargets(const CGundan* player, const CGundan* corps,
                                                   GameList<CMapObject*>* out) const {
  return CountGundanThreats(player, corps, out, false);
}

// The war council takes the need of a base from the same CalcKouryakuNeed, so changing that
// formula shifts both commands.
std::int32_t CKouryakuShijiCommand::RequiredStrengthOfBase(CKyoten* base) const {
  return CalcKouryakuNeed(base);
}

std::int32_t CKouryakuShijiCommand::RequiredStrengthOfUnit(const CButai* unit) const {
  return CalcKouryakuTroopNeed(unit);
}

// Capture plans are judged by the war council's own assessment; support and defence go through
// AssessShijiTarget instead.
std::int32_t CKouryakuShijiCommand::AssessPlan(const CShijiPlan& plan) const {
  return AssessGungiTarget(plan);
}

CommandRefusal CKouryakuShijiCommand::CheckAvailable() const {
  return CheckAvailableWith(kMsgKouryakuNoBase);
}

// On false the corps' commander has already spoken the refusal, so a caller should not add a
// message of its own.
bool CKouryakuShijiCommand::AcceptsCorps(CGundan* corps) {
  return AcceptsCorpsWith(corps, kMsgKouryakuRefused);
}

// The targets here are units, which is why this command's need for a base can be a constant 0.
std::int32_t CShienShijiCommand::CollectTargets(const CGundan* player, const CGundan* corps,
                                                GameList<CMapObject*>* out) const {
  return CountGundanFriendlyUnits(player, corps, out);
}

std::int32_t CShienShijiCommand::RequiredStrengthOfUnit(const CButai* unit) const {
  return CalcShienNeed(unit);
}

std::int32_t CShienShijiCommand::AssessPlan(const CShijiPlan& plan) const {
  return AssessShijiTarget(plan);
}

CommandRefusal CShienShijiCommand::CheckAvailable() const {
  return CheckAvailableWith(kMsgShienNoBase);
}

bool CShienShijiCommand::AcceptsCorps(CGundan* corps) {
  return AcceptsCorpsWith(corps, kMsgShienRefused);
}

// The mirror image of support: the targets are bases, and the need for a unit is the constant 0.
std::int32_t CBoueiShijiCommand::CollectTargets(const CGundan* player, const CGundan* corps,
                                                GameList<CMapObject*>* out) const {
  return CountGundanFriendlyKyoten(player, corps, out);
}

std::int32_t CBoueiShijiCommand::RequiredStrengthOfBase(CKyoten* base) const {
  return CalcBoueiNeed(base);
}

std::int32_t CBoueiShijiCommand::AssessPlan(const CShijiPlan& plan) const {
  return AssessShijiTarget(plan);
}

CommandRefusal CBoueiShijiCommand::CheckAvailable() const {
  return CheckAvailableWith(kMsgBoueiNoBase);
}

bool CBoueiShijiCommand::AcceptsCorps(CGundan* corps) {
  return AcceptsCorpsWith(corps, kMsgBoueiRefused);
}
