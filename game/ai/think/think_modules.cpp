// The program's table of think modules.
#include "game/ai/think/think_modules.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

// Turns a module index into a call of the matching think function and gives the think code its
// route to the clan analysis. The queue reaches Run through the table that GetProgramThinkModules
// hands out, and one call runs at most one module. Run takes the corps by reference and passes its
// address on, so a module started from here works on the caller's own corps object.
// ThinkAnalysisFor stands apart from the table and looks up the analysis through the corps' clan
// and the current game state.
void CAiThinkModules::Run(AiThinkModule module, CGundan& corps) {
  switch (module) {
    case AiThinkModule::Soutaikyaku:
      AiThinkSoutaikyaku(&corps);
      break;
    case AiThinkModule::Tettai:
      AiThinkTettai(&corps);
      break;
    case AiThinkModule::Kyuuen:
      AiThinkKyuuen(&corps);
      break;
    case AiThinkModule::Hyourou:
      AiThinkHyourou(&corps);
      break;
    case AiThinkModule::ZensenGeigeki:
      AiThinkZensenGeigeki(&corps);
      break;
    case AiThinkModule::Koutai:
      AiThinkKoutai(&corps);
      break;
    case AiThinkModule::Geigeki:
      AiThinkGeigeki(&corps);
      break;
    case AiThinkModule::Rensen:
      AiThinkRensen(&corps);
      break;
    case AiThinkModule::RensenKouryaku:
      AiThinkRensenKouryaku(&corps);
      break;
    case AiThinkModule::ShienKouryaku:
      AiThinkShienKouryaku(&corps);
      break;
    case AiThinkModule::Kouryaku:
      AiThinkKouryaku(&corps);
      break;
    case AiThinkModule::Hakai:
      AiThinkHakai(&corps);
      break;
    case AiThinkModule::Kyougeki:
      AiThinkKyougeki(&corps);
      break;
    case AiThinkModule::Kyougeki2:
      AiThinkKyougeki2(&corps);
      break;
    case AiThinkModule::BoueiYousei:
      AiThinkBoueiYousei(&corps);
      break;
    case AiThinkModule::BoueiTeisen:
      AiThinkBoueiTeisen(&corps);
      break;
    case AiThinkModule::Yakiuchi:
      AiThinkYakiuchi(&corps);
      break;
    case AiThinkModule::Yakiuchi2:
      AiThinkYakiuchi2(&corps);
      break;
    case AiThinkModule::Houi:
      AiThinkHoui(&corps);
      break;
    case AiThinkModule::ChikujouKeigo:
      AiThinkChikujouKeigo(&corps);
      break;
    case AiThinkModule::ChikujouKeigoKaijo:
      AiThinkChikujouKeigoKaijo(&corps);
      break;
    // An index without a case of its own falls through to here and leaves the corps untouched.
    default:
      break;
  }
}

IAiThinkModules& GetProgramThinkModules() {
  // Built on the first call and kept until the program ends; callers share this one object and
  // must not delete it.
  static CAiThinkModules modules;
  return modules;
}

AiClanAnalysis* ThinkAnalysisFor(const CGundan* corps) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // Both the game state and a valid clan are needed before the candidates are asked. The pointer
  // returned below is borrowed from them, so the caller tests it for null and never frees it.
  if (state == nullptr || !IsValidRecord(clan)) return nullptr;
  return &state->GetCommandCandidates().GetClanAnalysis(clan);
}
