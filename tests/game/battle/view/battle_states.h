// What a running battle is, for the tests that fight one battle twice (drawn and headless) and
// compare the two: every live unit's state without the flags a drawn frame writes, and the
// saved form of the resume ring after capturing the battle into an empty one.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/save/archive.h"

namespace battle_test {

// The unit flags the view writes (shown, marked by the selection); the rest are the battle's.
inline constexpr std::uint32_t kViewUnitFlags = kUnitShowsCasualties | kUnitTacticMark;
// The save version the resume ring is written in.
inline constexpr std::int32_t kResumeArchiveVersion = 34;

// Per live unit: index, troops, position, previous position, heading, its flags without the
// view's, and per block its position and standing figures.
inline std::vector<std::int64_t> LiveUnitStates() {
  std::vector<std::int64_t> values;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& u = *node->payload;
    for (const std::int64_t v :
         {std::int64_t{u.index}, std::int64_t{u.troops}, std::int64_t{u.position.x},
          std::int64_t{u.position.y}, std::int64_t{u.previousPosition.x},
          std::int64_t{u.previousPosition.y}, std::int64_t{u.heading.x}, std::int64_t{u.heading.y},
          std::int64_t{u.flags & ~kViewUnitFlags}})
      values.push_back(v);
    for (const CKaisenSubUnit* s = u.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      for (const std::int64_t v : {std::int64_t{s->position.x}, std::int64_t{s->position.y},
                                   std::int64_t{s->StandingCount()}})
        values.push_back(v);
  }
  return values;
}

// The saved form of the resume ring after capturing the running battle into an empty one.
inline std::vector<std::uint8_t> CapturedResumeBytes() {
  CKaisenResumeStore& store = GetResumeStore();
  store.Reset();
  store.Capture(GetUnitManager(), CGameDate{}.Set(1560, 5, 10, 12));
  std::vector<std::uint8_t> buffer(256 * 1024);
  CArchive archive(kResumeArchiveVersion);
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  store.Serialize(archive);
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  store.Reset();
  return buffer;
}

}  // namespace battle_test
