// The attitude toward the player: the factor kinds, their per-personality parameter keys,
// the distance decay, the betrayal score and the choice of the stance.
#include "game/ai/diplomacy/attitude.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// Personalities, in the order of the lord's 3-bit field.
enum AttitudePersonality : std::int32_t { kMei, kKe, kSai, kRi, kGi, kSouzou, kDou, kShi };
// Indexed by personality number, so the order has to match the enum above. The words are also
// spliced into parameter keys, and a misspelled word raises no error: its key is not found and
// GetAttitudeParam then yields 0.
constexpr std::array<const char*, kGaikouStanceCount> kAttitudeWords = {
    "MEI", "KE", "SAI", "RI", "GI", "SOUZOU", "DOU", "SHI"};

// The pieces of a key on either side of the personality word. The suffix carries its own leading
// underscore, so {"ON", "_POINT_0"} with the word GI ends in "ON_GI_POINT_0".
struct AttitudeKeyParts {
  const char* factor;
  const char* suffix;
};
// The rows stand in AttitudeKey order because the enum value is the index. A key added to the enum
// needs its row at the same position; otherwise the later keys read each other's parameters, and a
// row left out at the end would hold null pointers.
constexpr std::array<AttitudeKeyParts, static_cast<std::size_t>(AttitudeKey::Count)> kAttitudeKeys =
    {{
        {"KOKURYOKUSA", ""},
        {"KOKURYOKUSA", "_POINT"},
        {"KOKURYOKUSA", "_0"},
        {"KOKURYOKUSA", "_1"},
        {"KOKURYOKUSA", "_POINT_0"},
        {"KOKURYOKUSA", "_POINT_1"},
        {"KOKURYOKUSA", "_POINT_2"},
        {"KYOURYOKU", "_POINT"},
        {"KYOURYOKU", "_POINT_0"},
        {"KYOURYOKU", "_POINT_1"},
        {"YORUBE", "_POINT"},
        {"ON", "_0"},
        {"ON", "_1"},
        {"ON", "_POINT_0"},
        {"ON", "_POINT_1"},
        {"URAGIRI_SHIDOU", ""},
        {"MIKATANOMIKATA", "_POINT"},
        {"MIKATANOMIKATA", "_POINT_0"},
        {"MIKATANOMIKATA", "_POINT_1"},
        {"MIKATANOTEKI", "_POINT"},
        {"MIKATANOTEKI", "_POINT_0"},
        {"MIKATANOTEKI", "_POINT_1"},
        {"TEKINOTEKI", "_POINT"},
    }};

using AttitudeKeyTable = std::array<std::array<std::optional<ParamId>, kGaikouStanceCount>,
                                    static_cast<std::size_t>(AttitudeKey::Count)>;

// The keys are built and looked up as strings on the first call only, since the function-local
// static is initialised once. A pair of key and personality that the parameter table lacks stays
// empty here, which is a normal case and not an error.
const AttitudeKeyTable& GetAttitudeKeyTable() {
  static const AttitudeKeyTable table = [] {
    AttitudeKeyTable t{};
    for (std::size_t k = 0; k < t.size(); ++k)
      for (std::int32_t p = 0; p < kGaikouStanceCount; ++p)
        t[k][static_cast<std::size_t>(p)] =
            FindParamByKey(GetAttitudeParamKey(static_cast<AttitudeKey>(k), p));
    return t;
  }();
  return table;
}

// A null clan or a clan without a lord falls back to 0, so it is scored as MEI.
std::int32_t PersonalityOf(const CSeiryoku* c) {
  const CBushou* lord = c != nullptr ? c->GetDaimyou() : nullptr;
  return lord != nullptr ? lord->GetPersonality() : 0;
}

std::int32_t AttParam(AttitudeKey key, std::int32_t personality) {
  return GetAttitudeParam(key, personality);
}

// The live clans other than P and C, in list order.
template <class Visit>
void ForOtherLiveClans(const CSeiryoku* p, const CSeiryoku* c, Visit&& visit) {
  // The visitor returns true to stop the walk and false to go on; visitors that add up power
  // therefore have to return false. P and C are skipped, so neither can turn up as its own friend,
  // threat or enemy.
  for (const CSeiryoku* x : GetWorld()->GetSeiryokuList()) {
    if (x == p || x == c || !IsValidRecord(x)) continue;
    if (visit(x)) return;
  }
}

bool IsVassalageEitherWay(const CSeiryoku* a, const CSeiryoku* b) {
  return a->GetSuzerain() == b || b->GetSuzerain() == a;
}

// P and C are tied: alliance of P toward C, marriage tie, vassalage either way, same coalition.
bool IsTiedToPlayer(const CSeiryoku* p, const CSeiryoku* c) {
  // Wider than HasFriendlyTie, because a shared coalition counts too. Only P's alliance months
  // toward C are read, not C's toward P. CalcAttitudeToPlayer uses the answer to drop stances 1 to
  // 5.
  return p->GetDoumeiMonths(c) > 0 || IsEngumi(p, c) || IsVassalageEitherWay(p, c) ||
         IsSameRengou(p, c);
}

void SetReason(AttitudeFactorRecord& out, std::int32_t msg, const CSeiryoku* clan) {
  out.reasonMsg = msg;
  out.reasonClan = clan;
}

// ---- factor kinds

void KokuryokusaFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  // The gap compares P together with P's friends against C alone; C's own friends are left out.
  // With P at 500, friends at 200 and 100, and C at 300, g is 500 - 300 + 200 + 100 = 500.
  const std::int32_t own = CalcKokuryoku(p);
  std::int32_t g = own - CalcKokuryoku(c);
  ForOtherLiveClans(p, c, [&](const CSeiryoku* x) {
    if (IsFriendlyClan(p, x)) g += CalcKokuryoku(x);
    return false;
  });
  // Tests P's own power without the friends. When it holds, the gap thresholds below no longer
  // matter and the upper branch is taken.
  const bool big = own >= GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOKURYOKUSA_DAISEIRYOKU);
  const CBushou* lord = c->GetDaimyou();
  const std::int32_t grade = lord != nullptr ? lord->GetFlagGrade() : 0;
  const std::int32_t pers = PersonalityOf(c);
  // wordOf chooses whose parameter is read, and the points shrink or grow with distance before
  // they are stored. The reason message follows from the stance, so callers pass only the stance
  // and the key.
  auto score = [&](GaikouStance s, AttitudeKey key, std::int32_t wordOf) {
    out.Set(s, DistanceDecay(AttParam(key, wordOf), p, c));
    const std::int32_t msg =
        s == GaikouStance::Tekishi ? 18244 : (s == GaikouStance::Ifu ? 18292 : 18245);
    SetReason(out, msg, p);
  };
  // Two thresholds with a silent stretch between them. With thresholds of -100 and 200, a gap of
  // -150 scores KEIBU, 50 scores nothing and 250 scores TEKISHI; for a great power even -150
  // scores TEKISHI.
  auto sided = [&](std::int32_t word) {  // SAI, SOUZOU and DOU
    // The lower branch only when the clan is not the great power.
    if (!big && g <= AttParam(AttitudeKey::Kokuryokusa0, word))
      score(GaikouStance::Keibu, AttitudeKey::KokuryokusaPoint0, word);
    else if (big || g >= AttParam(AttitudeKey::Kokuryokusa1, word))
      score(GaikouStance::Tekishi, AttitudeKey::KokuryokusaPoint1, word);
  };
  switch (pers) {
    case kMei:
      if (big || g >= AttParam(AttitudeKey::KokuryokusaLimit, kMei))
        score(GaikouStance::Tekishi, AttitudeKey::KokuryokusaPoint, kMei);
      break;
    case kKe:
      if (big || g >= AttParam(AttitudeKey::KokuryokusaLimit, kKe)) {
        // The flag grade of C's lord decides how the same gap is taken: grades 2 and 3 give
        // TEKISHI, the others IFU, each with its own points. A clan without a lord counts as grade
        // 0. RI below splits the same way.
        if (grade == 2 || grade == 3)
          score(GaikouStance::Tekishi, AttitudeKey::KokuryokusaPoint0, kKe);
        else
          score(GaikouStance::Ifu, AttitudeKey::KokuryokusaPoint1, kKe);
      }
      break;
    case kRi:  // no lower branch
      if (big || g >= AttParam(AttitudeKey::Kokuryokusa1, kRi)) {
        if (grade == 2 || grade == 3)
          score(GaikouStance::Tekishi, AttitudeKey::KokuryokusaPoint1, kRi);
        else
          score(GaikouStance::Ifu, AttitudeKey::KokuryokusaPoint2, kRi);
      }
      break;
    case kGi:  // no lower branch
      if (big || g >= AttParam(AttitudeKey::Kokuryokusa1, kGi))
        score(GaikouStance::Tekishi, AttitudeKey::KokuryokusaPoint1, kGi);
      break;
    case kShi:
      // SHI has no silent stretch: one of the two stances is scored on every call, with the same
      // points key. The comparison is strict here, so a gap equal to the limit falls to KEIBU,
      // while the other personalities use >= for their upper branch.
      if (big || g > AttParam(AttitudeKey::KokuryokusaLimit, kShi))
        score(GaikouStance::Tekishi, AttitudeKey::KokuryokusaPoint, kShi);
      else
        score(GaikouStance::Keibu, AttitudeKey::KokuryokusaPoint, kShi);
      break;
    default:  // SAI, SOUZOU, DOU
      sided(pers);
      break;
  }
}

void KousenFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  // War is read from C's side. Three stances are written in one go, and since CalcAttitudeToPlayer
  // adds the points of all factors, a negative parameter value would hold a stance down instead of
  // raising it.
  if (c->GetKousenMonths(p) >= 1) {
    out.Set(GaikouStance::Danzetsu, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_0));
    out.Set(GaikouStance::Shinrai, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_1));
    out.Set(GaikouStance::Kanshin, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_2));
    SetReason(out, 18246, p);
  } else if (c->GetShiseiIkouMonths(p) > 0 && c->GetDiplomacyShort2() == 0 &&
             !HasClanPairSlot(p, c, -1)) {
    // Reached only while C's transition months run, with no scripted attitude active and no
    // clan-pair slot of P against C under any code (-1 matches all). No reason is set, because the
    // ordinary stance is reported with its own fixed message.
    out.Set(GaikouStance::Futsuu, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_0));
  }
}

void KyouryokuFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  const std::int32_t m = GetCooperationMonths(c);
  if (m <= 0) return;
  // A closer bond or running reinforcements in either direction replace this factor altogether, so
  // cooperation is not scored on top of them.
  if (c->GetDoumeiMonths(p) > 0 || IsEngumi(p, c) || c->GetEngunMonths(p) > 0 ||
      p->GetEngunMonths(c) > 0 || IsVassalageEitherWay(p, c) || IsSameRengou(p, c))
    return;
  // At or below the transition period the points go to the ordinary stance instead of a friendly
  // one, and the function returns before a reason is set. With a period of 3, m = 3 scores FUTSUU
  // and m = 4 scores SHINRAI.
  const bool fresh = m <= GetParam(ParamId::GAIKOU_H07_SHISEI_IKOU_KIKAN);
  const std::int32_t pers = PersonalityOf(c);
  // RI takes no account of cooperation, and the parameter table has no KYOURYOKU point key for it.
  if (pers == kRi) return;
  // SAI has two point keys and spreads its score over KANSHIN and SHINRAI, where the others put
  // everything on SHINRAI.
  if (pers == kSai) {
    if (fresh) {
      out.Set(GaikouStance::Futsuu, AttParam(AttitudeKey::KyouryokuPoint0, kSai));
      return;
    }
    out.Set(GaikouStance::Kanshin, AttParam(AttitudeKey::KyouryokuPoint0, kSai));
    out.Set(GaikouStance::Shinrai, AttParam(AttitudeKey::KyouryokuPoint1, kSai));
  } else if (fresh) {
    out.Set(GaikouStance::Futsuu, AttParam(AttitudeKey::KyouryokuPoint, pers));
    return;
  } else {
    out.Set(GaikouStance::Shinrai, AttParam(AttitudeKey::KyouryokuPoint, pers));
  }
  SetReason(out, 18247, p);
}

void GiftFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  const std::int32_t limit = GetParam(ParamId::GAIKOU_H07_SHISEI_IKOU_KIKAN);
  struct Record {
    std::int32_t points, months, msg;
  };
  // Each row pairs points with remaining months and the message to show if that row wins. The
  // order matters, since the first row qualifies on its months alone and the later ones have to
  // beat the best so far.
  const Record records[] = {
      {c->GetGiftPoints(), c->GetGiftMonths(), 18252},
      {c->GetCourtValue(0, 1), c->GetCourtValue(0, 2), 18558},
      {c->GetCourtValue(1, 1), c->GetCourtValue(1, 2), 18557},
  };
  std::int32_t best = 0;
  std::int32_t reason = 0;
  std::optional<std::int32_t> lastRunning;
  for (std::size_t i = 0; i < 3; ++i) {
    const Record& r = records[i];
    if (r.months > 0) lastRunning = r.points;
    // The best row replaces the earlier one; the points are not added up. With a limit of 3 and
    // rows of (20 points, 5 months), (30, 4) and (25, 6), the first sets 20, the second sets 30
    // and the third fails, leaving SHINRAI at 30 with message 18558.
    const bool qualifies = r.months > limit && (i == 0 || r.points > best);
    if (!qualifies) continue;
    out.Set(GaikouStance::Shinrai, r.points);
    best = r.points;
    reason = r.msg;
  }
  // A non-zero reason means that some row qualified. Otherwise the last row with months left gives
  // its points to the ordinary stance, without a reason.
  if (reason != 0)
    SetReason(out, reason, p);
  else if (lastRunning)
    out.Set(GaikouStance::Futsuu, *lastRunning);
}

void YorubeFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  // C's side is its own power plus that of its friends, coalition partners included. The sum is
  // 64-bit so that the multiplication by 15 below cannot overflow.
  std::int64_t side = CalcKokuryoku(c);
  ForOtherLiveClans(p, c, [&](const CSeiryoku* x) {
    if (IsFriendlyClan(c, x)) side += CalcKokuryoku(x);
    return false;
  });
  const CSeiryoku* threat = nullptr;
  // A threat needs one and a half times the power of C's side: for a side of 1000 the bar is 1500.
  // The first clan may equal the bar, but a later one has to exceed the threat already found, so
  // on equal power the earlier clan in the list stays.
  std::int64_t threatPower = side * 15 / 10;
  bool found = false;
  ForOtherLiveClans(p, c, [&](const CSeiryoku* n) {
    if (n->GetDoumeiMonths(c) > 0 || IsEngumi(n, c) || IsVassalageEitherWay(n, c) ||
        IsSameRengou(n, c))
      return false;
    const std::int64_t power = CalcKokuryoku(n);
    // The reach test stands last because it compares bases pair by pair; the cheaper power test
    // spares most of that work.
    if ((found ? power > threatPower : power >= threatPower) && IsWithinReach(c, n, 20000)) {
      threat = n;
      threatPower = power;
      found = true;
    }
    return false;
  });
  if (threat == nullptr) return;
  const std::int32_t pers = PersonalityOf(c);
  // SOUZOU, DOU and SHI share the SOUZOU key. The points then decay with the distance between P
  // and C, not with the distance to the threat, while the reason names the threat.
  const std::int32_t word = pers >= kSouzou ? kSouzou : pers;
  out.Set(GaikouStance::Kanshin, DistanceDecay(AttParam(AttitudeKey::YorubePoint, word), p, c));
  SetReason(out, 18268, threat);
}

void OnFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  // This is C's side of the favour value, which AddFavour and SetFavour keep within -100..100. A
  // low value leads to SHINRAI, a high one to KONWAKU, and anything between the two thresholds
  // scores nothing.
  const std::int32_t v = GetFavour(c, p);
  const std::int32_t pers = PersonalityOf(c);
  // DOU and SHI compare with the SOUZOU thresholds and keep their own points.
  const std::int32_t thresholdWord = pers == kDou || pers == kShi ? kSouzou : pers;
  AttitudeKey low = AttitudeKey::OnPoint0;
  AttitudeKey high = AttitudeKey::OnPoint1;
  // For SAI the two point keys have their roles reversed: _POINT_1 belongs to the low side and
  // _POINT_0 to the high side.
  if (pers == kSai) std::swap(low, high);
  if (v <= AttParam(AttitudeKey::On0, thresholdWord)) {
    out.Set(GaikouStance::Shinrai, AttParam(low, pers));
    SetReason(out, 18254, p);
  } else if (v >= AttParam(AttitudeKey::On1, thresholdWord)) {
    out.Set(GaikouStance::Konwaku, AttParam(high, pers));
    SetReason(out, 18253, p);
  }
}

void UragiriFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  // Starts at -1 so that a check that writes no code leads to the second half of the function.
  std::int32_t code = -1;
  CheckSeiryokuHostility(p, c, false, &code);
  CGameState& state = *GetWorld()->GetGameState();
  // With these codes only slots of P against C with value 6 or 8 count, and they score KONWAKU.
  // The function ends here even if there are none, so the DANZETSU and TEKISHI cases below are not
  // considered.
  if (code == 0 || code == 1 || code == 2 || code == 3 || code == 6) {
    std::int32_t sum = 0;
    bool any = false;
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
      const CGameState::ClanPairSlot& slot = state.GetClanPairSlot(i);
      if (slot.IsInUse() && (slot.value == 6 || slot.value == 8) && slot.first == p &&
          slot.second == c) {
        sum += BetrayalScore(p, c, slot.value);
        any = true;
      }
    }
    if (any) {
      out.Set(GaikouStance::Konwaku, sum);
      SetReason(out, 18266, p);
    }
    return;
  }
  bool jihatsu = false;
  bool own = false;
  bool anyOfP = false;
  // One pass gathers three flags. It does not stop at the first hit, because a later slot can
  // raise a flag that ranks higher in the choice below.
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state.GetClanPairSlot(i);
    if (!slot.IsInUse()) continue;
    const bool wrong = slot.value >= 1 && slot.value <= 5;
    if (wrong && slot.first == c && slot.second == p) jihatsu = true;
    if (wrong && slot.first == p && slot.second == c) own = true;
    if (slot.first == p) anyOfP = true;
  }
  // Only the first matching case scores: a slot of C against P, then a slot of P against C or C's
  // coalition status, then any slot of P at all.
  if (jihatsu) {
    out.Set(GaikouStance::Danzetsu,
            GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_DANZETSU_JIHATSU));
    SetReason(out, 18267, p);
  } else if (own || IsInAnyRengouStatus(c)) {
    out.Set(GaikouStance::Danzetsu, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_DANZETSU));
    SetReason(out, 18265, p);
  } else if (anyOfP) {
    std::int32_t sum = 0;
    // Adds the scores for codes 0 to 5 over all of P's victims, not just C. Code 0 counts here
    // although it does not raise the flags above.
    for (std::int32_t j = 0; j <= 5; ++j) sum += BetrayalScore(p, c, j);
    out.Set(GaikouStance::Tekishi, sum);
    SetReason(out, 18264, p);
  }
}

// The friends of C (tied to C, other than P) that pass the test: the first, or for GI the
// first two; the count and the last counted.
template <class Test>
std::pair<std::int32_t, const CSeiryoku*> CountFriendsOfC(const CSeiryoku* p, const CSeiryoku* c,
                                                          std::int32_t wanted, Test&& test) {
  // The walk stops once wanted is reached, so the count never exceeds it, and last is null exactly
  // when the count is 0. HasFriendlyTie leaves coalition partners out.
  std::int32_t count = 0;
  const CSeiryoku* last = nullptr;
  ForOtherLiveClans(p, c, [&](const CSeiryoku* x) {
    if (!HasFriendlyTie(c, x) || !test(x)) return false;
    ++count;
    last = x;
    return count >= wanted;
  });
  return {count, last};
}

void MikatanomikataFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  const std::int32_t pers = PersonalityOf(c);
  const auto [count, last] = CountFriendsOfC(p, c, pers == kGi ? 2 : 1, [p](const CSeiryoku* x) {
    return p->GetDoumeiMonths(x) > 0 || IsEngumi(p, x) || IsVassalageEitherWay(p, x);
  });
  if (count == 0) return;
  if (pers == kMei) {
    out.Set(GaikouStance::Shinrai, AttParam(AttitudeKey::MikatanomikataPoint, kMei));
  } else if (pers == kGi) {
    out.Set(GaikouStance::Shinrai, AttParam(count == 2 ? AttitudeKey::MikatanomikataPoint1
                                                       : AttitudeKey::MikatanomikataPoint0,
                                            kGi));
    // Two friends give GI the higher points and a message without a clan, as no single friend can
    // be named. The early return keeps the one-friend message below from replacing it.
    if (count == 2) {
      SetReason(out, 18249, nullptr);
      return;
    }
  } else {
    out.Set(GaikouStance::Kanshin, AttParam(AttitudeKey::MikatanomikataPoint, pers));
  }
  SetReason(out, 18248, last);
}

void MikatanotekiFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  const std::int32_t pers = PersonalityOf(c);
  const auto [count, last] = CountFriendsOfC(
      p, c, pers == kGi ? 2 : 1, [p](const CSeiryoku* x) { return x->GetKousenMonths(p) >= 1; });
  if (count == 0) return;
  if (pers == kKe || pers == kSai) {
    out.Set(GaikouStance::Konwaku, AttParam(AttitudeKey::MikatanotekiPoint, pers));
  } else if (pers == kGi) {
    out.Set(GaikouStance::Tekishi,
            AttParam(count == 2 ? AttitudeKey::MikatanotekiPoint1 : AttitudeKey::MikatanotekiPoint0,
                     kGi));
    if (count == 2) {
      SetReason(out, 18251, nullptr);
      return;
    }
  } else {
    out.Set(GaikouStance::Tekishi, AttParam(AttitudeKey::MikatanotekiPoint, pers));
  }
  // last is not null here, since a count of 0 has already returned. The message depends on whether
  // that friend is C's suzerain (18564), C's vassal (18565) or neither (18250).
  const std::int32_t msg =
      c->GetSuzerain() == last ? 18564 : (last->GetSuzerain() == c ? 18565 : 18250);
  SetReason(out, msg, last);
}

void TekinotekiFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  const CSeiryoku* found = nullptr;
  ForOtherLiveClans(p, c, [&](const CSeiryoku* x) {
    // The first clan at war with both C and P is enough; returning true then ends the walk.
    if (x->GetKousenMonths(c) > 0 && x->GetKousenMonths(p) > 0) found = x;
    return found != nullptr;
  });
  if (found == nullptr) return;
  const std::int32_t pers = PersonalityOf(c);
  // SHI reads the DOU key.
  out.Set(GaikouStance::Kanshin,
          AttParam(AttitudeKey::TekinotekiPoint, pers == kShi ? kDou : pers));
  SetReason(out, 18263, found);
}

void ScriptedFactor(const CSeiryoku* c, AttitudeFactorRecord& out) {
  // SetScriptedAttitude stores the three values read here: the stance, its points and the months
  // left. Below one month the entry has run out and scores nothing.
  if (c->GetDiplomacyShort2() < 1) return;
  const std::int32_t index = c->GetDiplomacyValue();
  // The stored number is used as an array index and as an offset into the messages, so the range
  // has to be checked first. Stance 3, for example, fills points[3] and shows message 18258.
  if (index < 0 || index >= kGaikouStanceCount) return;
  out.points[index] = c->GetDiplomacyShort1();
  SetReason(out, 18255 + index, nullptr);
}

void RengouFactor(const CSeiryoku* p, const CSeiryoku* c, AttitudeFactorRecord& out) {
  const CRengou* mine = p->GetRengou();
  const CRengou* theirs = c->GetRengou();
  // The same coalition favours SHINRAI and two different ones TEKISHI; if either clan is in none,
  // nothing is scored.
  if (mine != nullptr && mine == theirs) {
    out.Set(GaikouStance::Shinrai, GetParam(ParamId::GAIKOU_H07ZV_SHISEI_RIYUUPOINT_RENGOU_MIKATA));
    SetReason(out, 18568, p);
  } else if (mine != nullptr && theirs != nullptr) {
    out.Set(GaikouStance::Tekishi, GetParam(ParamId::GAIKOU_H07ZV_SHISEI_RIYUUPOINT_RENGOU_TEKI));
    SetReason(out, 18569, p);
  }
}

std::string AttitudeMessageText(std::int32_t msg, const CSeiryoku* clan) {
  const MsgArg arg = MsgArg::Of(clan);
  const char* text = GetSimPresentation().GetMsg(msg, &arg, clan != nullptr ? 1 : 0);
  std::string out = text != nullptr ? text : "";
  if (out.size() > static_cast<std::size_t>(kAttitudeReasonChars)) out.resize(kAttitudeReasonChars);
  return out;
}

}  // namespace

std::string AttitudeFactorRecord::ReasonText() const {
  return reasonMsg != 0 ? AttitudeMessageText(reasonMsg, reasonClan) : std::string();
}

std::string GetAttitudeParamKey(AttitudeKey key, std::int32_t personality) {
  const std::size_t k = static_cast<std::size_t>(key);
  // An out-of-range key or personality gives an empty string, which guards the array accesses
  // below.
  if (k >= kAttitudeKeys.size() || personality < 0 || personality >= kGaikouStanceCount) return {};
  const char* prefix =
      personality >= kDou ? "GAIKOU_H07ZV_SHISEI_KEISAN_" : "GAIKOU_H07_SHISEI_KEISAN_";
  return std::string(prefix) + kAttitudeKeys[k].factor + "_" +
         kAttitudeWords[static_cast<std::size_t>(personality)] + kAttitudeKeys[k].suffix;
}

std::int32_t GetAttitudeParam(AttitudeKey key, std::int32_t personality) {
  const std::size_t k = static_cast<std::size_t>(key);
  if (k >= kAttitudeKeys.size() || personality < 0 || personality >= kGaikouStanceCount) return 0;
  const std::optional<ParamId>& id =
      GetAttitudeKeyTable()[k][static_cast<std::size_t>(personality)];
  return id ? GetParam(*id) : 0;
}

std::int32_t DistanceDecay(std::int32_t v, const CSeiryoku* p, const CSeiryoku* c) {
  // Starts with the outermost step and lets the nearer rings replace it, tested from the inside
  // out. A clan without bases is within no ring and so keeps this step. Within the first ring v is
  // unchanged; with d = -30, v = 50 becomes 50 * 70 / 100 = 35.
  std::int32_t d = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_GENSUI_2);
  if (IsWithinReach(p, c, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_GENSUI_KYORI_0)))
    d = 0;
  else if (IsWithinReach(p, c, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_GENSUI_KYORI_1)))
    d = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_GENSUI_0);
  else if (IsWithinReach(p, c, GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_GENSUI_KYORI_2)))
    d = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_GENSUI_1);
  return static_cast<std::int32_t>(std::int64_t{v} * (100 + d) / 100);
}

std::int32_t BetrayalScore(const CSeiryoku* p, const CSeiryoku* c, std::int32_t k) {
  if (p == nullptr || c == nullptr) return 0;
  const std::int32_t pers = PersonalityOf(c);
  CGameState& state = *GetWorld()->GetGameState();
  constexpr std::array<ParamId, 12> kNaiyou = {
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_0,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_1,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_2,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_3,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_4,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_5,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_6,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_7,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_8,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_9,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_10,
      ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_11,
  };
  // The % operator keeps the sign in C++, so 9 is added before the second one to keep the index
  // from going negative: -1 becomes 8.
  const std::int32_t kind = ((k % 9) + 9) % 9;
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state.GetClanPairSlot(i);
    if (slot.value != k || slot.first != p || !slot.IsInUse()) continue;
    const CSeiryoku* victim = slot.second;
    const bool friendOfC = victim->GetDoumeiMonths(c) > 0 || IsEngumi(victim, c);
    // The weight when P's act touched neither C nor, for MEI and GI, a friend of C. Those two
    // personalities also weigh acts against C's allies and marriage partners; the others single
    // out only acts against C itself.
    std::int32_t w = 10;
    if (pers == kMei) {
      if (victim == c)
        w = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_URAGIRARETASEIRYOKU_0);
      else if (friendOfC)
        w = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_URAGIRARETASEIRYOKU_1);
    } else if (pers == kGi) {
      if (victim == c)
        w = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_URAGIRARETASEIRYOKU_2);
      else if (friendOfC)
        w = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_URAGIRARETASEIRYOKU_3);
    } else if (victim == c) {
      w = GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_URAGIRARETASEIRYOKU_4);
    }
    sum += std::int64_t{GetParam(kNaiyou[static_cast<std::size_t>(kind)])} * w;
  }
  // The personality factor is a percentage applied to the whole sum, so rounding happens once. Two
  // slots of 5 points at weight 30 give 300, and a factor of 150 makes that 450.
  return static_cast<std::int32_t>(sum * AttParam(AttitudeKey::UragiriShidou, pers) / 100);
}

void AttitudeFactor(const CSeiryoku* p, const CSeiryoku* c, std::int32_t kind,
                    AttitudeFactorRecord& out) {
  // Clearing first lets a caller reuse a record, and it leaves an empty one behind when a clan is
  // null or the kind scores nothing.
  out = AttitudeFactorRecord{};
  if (p == nullptr || c == nullptr) return;
  switch (kind) {
    case 0:
      KokuryokusaFactor(p, c, out);
      break;
    case 1:
      KousenFactor(p, c, out);
      break;
    case 2:
      KyouryokuFactor(p, c, out);
      break;
    case 3:
      GiftFactor(p, c, out);
      break;
    case 4:
      YorubeFactor(p, c, out);
      break;
    case 5:
      OnFactor(p, c, out);
      break;
    case 6:
      UragiriFactor(p, c, out);
      break;
    case 7:
      MikatanomikataFactor(p, c, out);
      break;
    case 8:
      MikatanotekiFactor(p, c, out);
      break;
    case 9:
      TekinotekiFactor(p, c, out);
      break;
    case 11:
      ScriptedFactor(c, out);
      break;
    case 12:
      RengouFactor(p, c, out);
      break;
    default:
      break;
  }
}

AttitudeResult CalcAttitudeToPlayer(const CSeiryoku* p, const CSeiryoku* c) {
  AttitudeResult result;
  std::array<AttitudeFactorRecord, kAttitudeFactorCount> factors;
  std::array<std::int64_t, kGaikouStanceCount> totals{};
  for (std::int32_t k = 0; k < kAttitudeFactorCount; ++k) {
    AttitudeFactor(p, c, k, factors[static_cast<std::size_t>(k)]);
    for (std::int32_t s = 0; s < kGaikouStanceCount; ++s)
      totals[static_cast<std::size_t>(s)] += factors[static_cast<std::size_t>(k)].points[s];
  }
  // For a tied clan only stances 0, 6 and 7 can still win. The points inside the factor records
  // remain, which does no harm because the reasons are sorted by the winning stance alone.
  if (p != nullptr && c != nullptr && IsTiedToPlayer(p, c))
    for (std::size_t s = 1; s <= 5; ++s) totals[s] = 0;
  // One below the threshold, so that the strict comparison in the loop accepts a total exactly
  // equal to it. With a threshold of 50 the search starts at 49, and a total of 50 wins.
  std::int64_t best = std::int64_t{GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_OVER)} - 1;
  std::int32_t stance = 0;
  // The order settles ties, because a later stance has to be strictly larger. If stances 6 and 2
  // both reach 80, stance 6 is kept since it comes first.
  for (const std::int32_t s : {1, 6, 2, 3, 5, 4, 7}) {
    if (totals[static_cast<std::size_t>(s)] > best) {
      stance = s;
      best = totals[static_cast<std::size_t>(s)];
    }
  }
  // The ordinary stance holds only if no stance reached the threshold or its own total is strictly
  // larger; on equal totals the named stance wins.
  if (stance == 0 || best < totals[0]) {
    result.reasonCount = 1;
    result.reasonMsgs[0] = kMsgAttitudeNoReason;
    result.reasons[0] = AttitudeMessageText(kMsgAttitudeNoReason, nullptr);
    return result;
  }
  result.stance = static_cast<GaikouStance>(stance);
  // Exchange sort by the chosen stance's value, largest first.
  for (std::size_t i = 0; i < factors.size(); ++i)
    for (std::size_t j = i + 1; j < factors.size(); ++j)
      if (factors[j].points[stance] > factors[i].points[stance]) std::swap(factors[i], factors[j]);
  // After the sort the factors that helped the stance stand in front, so counting them shows how
  // many leading records give a true reason. Factors with zero or negative points are not shown.
  std::int32_t positive = 0;
  for (const AttitudeFactorRecord& f : factors)
    if (f.points[stance] > 0) ++positive;
  result.reasonCount = positive < 3 ? positive : 3;
  for (std::int32_t i = 0; i < result.reasonCount; ++i) {
    result.reasonMsgs[i] = factors[static_cast<std::size_t>(i)].reasonMsg;
    result.reasons[i] = factors[static_cast<std::size_t>(i)].ReasonText();
  }
  return result;
}

GaikouStance GetAttitudeToPlayer(const CSeiryoku* c, std::string* texts) {
  if (c == nullptr) return GaikouStance::Futsuu;
  // texts has to point to at least three strings. A null clan returns before this and leaves them
  // untouched.
  if (texts != nullptr)
    for (std::int32_t i = 0; i < 3; ++i) {
      texts[i] = c->GetAttitudeReason(i);
      if (texts[i].size() > 61) texts[i].resize(61);
    }
  return static_cast<GaikouStance>(c->GetAttitude());
}
