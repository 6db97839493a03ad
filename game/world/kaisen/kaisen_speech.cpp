// The leaders' exchange at the speech phase of a cycle, the announcement of a fight of
// the player's own corps with its first-time field-battle introduction, and the default
// engagement services.
#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <array>

namespace {

constexpr std::int32_t kSpeechLordGreeting = 2;
constexpr std::int32_t kSpeechToLord = 3;
constexpr std::int32_t kSpeechStronger = 16;
constexpr std::int32_t kSpeechWeaker = 17;
constexpr std::int32_t kSpeechEven = 18;
constexpr std::int32_t kFieldBattleHelpPage = 73;
constexpr std::int32_t kStandInSpeakerId = 2332;

// The default services: nothing on screen, nothing said.
class CNoKaisenServices final : public IKaisenServices {};
CNoKaisenServices gNoKaisenServices;
IKaisenServices* gKaisenServices = nullptr;

bool IsPlayerLordCorpsObject(const CMapObject* object) {
  const CGundan* corps = object != nullptr ? object->GetGundan() : nullptr;
  return corps != nullptr && corps->IsPlayerLordCorps();
}

struct SpeechSide {
  std::int32_t total = 0;
  CButai* speaker = nullptr;
  CBushou* lord = nullptr;
  bool playerCorps = false;
  bool firstUnitSeen = false;
};

const char* SpeechMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

// The name of the place at a map point: that of the map node nearest to it ("" without one).
const char* KaisenPlaceName(MapPoint point) {
  return CMapGraph::GetElementName(CMapGraph::GetInstance().FindNearestNodeVertex(point));
}

void PostSpeechLog(const char* text) {
  const CWorld* world = GetWorld();
  if (world == nullptr || world->GetGameState() == nullptr) return;
  PostActionLogDated2(world->GetGameState()->GetCurrentDate(), 3, 0, text, GetPlayerSeiryoku());
}

}  // namespace

IKaisenServices& GetKaisenServices() {
  return gKaisenServices != nullptr ? *gKaisenServices : gNoKaisenServices;
}

IKaisenServices* SetKaisenServices(IKaisenServices* services) {
  IKaisenServices* previous = gKaisenServices;
  gKaisenServices = services;
  return previous;
}

void CKaisen::Speech() {
  if (!HasParticipants() || !IsSpeechPhase()) return;
  std::array<GameList<CMapObject*>, 2> sides;
  SplitSides(sides[0], sides[1], nullptr);
  std::array<SpeechSide, 2> side;
  for (std::size_t s = 0; s < 2; ++s) {
    for (CMapObject* member : sides[s]) {
      // Sieges and fights with a tribe's home have no speech.
      if (member->IsKyoten() || (member->IsKokujinSide() && !member->IsButai())) return;
      side[s].total += member->GetSoldiers();
      CButai* unit = AsButai(member);
      if (unit == nullptr) continue;
      if (!side[s].firstUnitSeen) {
        side[s].firstUnitSeen = true;
        side[s].playerCorps = IsPlayerLordCorpsObject(unit);
      }
      if (side[s].speaker == nullptr && !unit->IsKokujinButai()) side[s].speaker = unit;
      for (CBushou* officer : unit->Officers()) {
        if (officer == nullptr || !officer->IsDaimyou()) continue;
        if (side[s].lord == nullptr || !side[s].lord->IsPlayerClan()) {
          side[s].lord = officer;
          side[s].speaker = unit;
        }
      }
    }
    if (side[s].total == 0) return;
  }
  std::size_t f = 0;
  if (side[0].playerCorps)
    f = 0;
  else if (side[1].playerCorps)
    f = 1;
  else
    f = static_cast<std::size_t>(RandomInt(2));
  const SpeechSide& own = side[f];
  const SpeechSide& other = side[1 - f];
  if (own.speaker == nullptr || other.speaker == nullptr) return;
  CBushou* speakerCommander = own.speaker->GetCommander();
  CBushou* otherCommander = other.speaker->GetCommander();
  if (speakerCommander == nullptr || otherCommander == nullptr) return;
  IKaisenServices& services = GetKaisenServices();
  const bool logged = own.playerCorps && GetPlayerSeiryoku() != nullptr;

  if (GetAge() < GetKaisenManager().GetCycleLength()) {
    if (own.lord != nullptr && other.lord != nullptr) {
      services.Speak(own.speaker, kSpeechLordGreeting, own.lord, other.lord);
      if (logged) {
        PostSpeechLog(SpeechMsg(18986, {MsgArg::Of(own.lord), MsgArg::Of(other.lord)}));
        GetSimPresentation().PlaySe(12, 0, 3);
      }
    } else if (own.lord == nullptr && other.lord != nullptr) {
      services.Speak(own.speaker, kSpeechToLord, speakerCommander, other.lord);
      if (logged) {
        PostSpeechLog(SpeechMsg(18987, {MsgArg::Of(static_cast<const CMapObject*>(own.speaker)),
                                        MsgArg::Of(other.lord)}));
        GetSimPresentation().PlaySe(12, 0, 3);
      }
    }
  }
  const std::int32_t p = GetParam(ParamId::HEISUU_GOKAKU_PARAM);
  std::int32_t line = kSpeechWeaker;
  if (own.total >= other.total * p / 100)
    line = kSpeechStronger;
  else if (own.total * p / 100 > other.total)
    line = kSpeechEven;
  services.Speak(own.speaker, line, speakerCommander, otherCommander);
}

void CKaisen::Announce() {
  if (GetKyoten() != nullptr) return;
  std::vector<CButai*> mine;
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it)
    if (CButai* unit = AsButai(it->object); unit != nullptr && IsPlayerLordCorpsObject(unit))
      mine.push_back(unit);
  const bool wasOffered = (flags_ & kKaisenBattleOffer) != 0;
  flags_ &= ~kKaisenBattleOffer;
  if (mine.empty()) return;
  CButai* starter = nullptr;
  for (CButai* unit : mine)
    if (unit->CanStartFieldBattle(false, this)) {
      starter = unit;
      break;
    }
  if (starter == nullptr) return;
  if (GetFieldBattle().CanSetUpFieldBattle(this, -1)) flags_ |= kKaisenBattleOffer;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (IsKaisenActive() || player == nullptr || (flags_ & kKaisenBattleOffer) == 0 || wasOffered)
    return;

  IKaisenServices& services = GetKaisenServices();
  CKaisenManager& registry = GetKaisenManager();
  const MapPoint centre = GetCenter();
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  if (!options.IsHelpSeen(kFieldBattleHelpPage)) {
    CBushou* speaker = nullptr;
    std::int32_t best = -1;
    const CBushou* lord = player->GetDaimyou();
    for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
      if (it->object == nullptr || it->object->GetSeiryoku() != player) continue;
      for (CBushou* officer : it->object->GetResidents()) {
        if (officer == nullptr || officer == lord) continue;
        if (officer->GetChiryaku() > best) {
          best = officer->GetChiryaku();
          speaker = officer;
        }
      }
    }
    if (speaker == nullptr) speaker = GetBushou(kStandInSpeakerId);
    registry.SetFocus(this, 0);
    services.MoveCameraTo(centre, 500);
    const char* text = SpeechMsg(
        16741, {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Text(KaisenPlaceName(centre))});
    GetSimPresentation().ShowBushouMessageAt(text, speaker, &centre);
    ShowFirstTimeHelp(kFieldBattleHelpPage);
    const MsgArg none = MsgArg::Number(0);
    if (GetSimPresentation().Ask(19033, std::span<const MsgArg>(&none, 0), 0) == 1) {
      // The unit that offered the battle binds its engagement as the one fought there.
      if (GetFieldBattle().StartFieldBattle(this, -1)) starter->BindBattleKaisen();
    } else {
      services.MoveCameraTo(centre, 500);
    }
    registry.SetFocus(nullptr, 0);
  }
  if ((flags_ & kKaisenAnnounced) == 0) {
    const char* title = SpeechMsg(19034, {});
    const char* text = SpeechMsg(19035, {MsgArg::Text(KaisenPlaceName(centre))});
    PostActionLogNotice(&centre, 3, 0, text, player, title);
    GetSimPresentation().PlaySe(12, 0, 3);
    registry.SetFocus(this, 8);
    for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it)
      if (CButai* unit = AsButai(it->object); unit != nullptr)
        services.Speak(unit, 1, unit->GetCommander(), nullptr);
  }
  flags_ |= kKaisenAnnounced;
}
