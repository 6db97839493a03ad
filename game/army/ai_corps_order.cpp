// The AI's order of corps.
#include "game/army/ai_corps_order.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/record_table.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

bool CompareCorpsByClanOrder(ClanOrderPositions& positions, const CGundan* x, const CGundan* y) {
  const CSeiryoku* cx = x->GetSeiryoku();
  const CSeiryoku* cy = y->GetSeiryoku();
  // operator[] enters a missing clan, or the null clan, with 0, which is why the map is not const.
  // Such a corps ties with those of the first listed clan.
  const std::int32_t px = positions[cx];
  const std::int32_t py = positions[cy];
  if (px != py) return px < py;
  // A corps without a clan uses -1 and so wins that tie: against a clan at position 0 with index
  // 5, -1 comes before 5.
  const std::int32_t ix = cx != nullptr ? cx->GetIndex() : -1;
  const std::int32_t iy = cy != nullptr ? cy->GetIndex() : -1;
  if (ix != iy) return ix < iy;
  return x->GetIndex() < y->GetIndex();
}

void SortCorpsByClanOrder(GameList<CGundan*>& list) {
  ClanOrderPositions positions;
  const CWorld* world = GetWorld();
  if (CGameState* state = world != nullptr ? world->GetGameState() : nullptr) {
    std::int32_t position = 0;
    // emplace keeps the first place of a clan listed twice, though the count still moves on: A, B,
    // A, C gives A 0, B 1, C 3.
    for (const CSeiryoku* clan : state->GetSeiryokuRefList()) positions.emplace(clan, position++);
  }
  // std::list::sort is a stable merge sort.
  list.sort([&positions](const CGundan* x, const CGundan* y) {
    return CompareCorpsByClanOrder(positions, x, y);
  });
}

// Without a world the list ends up empty, and none of its old entries stay.
void BuildAiCorpsQueue(GameList<CGundan*>& list) {
  list.clear();
  if (const CWorld* world = GetWorld()) {
    for (CGundan* corps : world->GetGundanList()) {
      // The record test stands first, so an invalid corps is not asked whose it is.
      if (IsValidRecord(corps) && !corps->IsPlayerLordCorps()) list.push_back(corps);
    }
  }
  SortCorpsByClanOrder(list);
}
