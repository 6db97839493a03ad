// The attitude of a computer clan toward the player's clan: eight named stances, recomputed
// from thirteen factor kinds; each factor scores stances by the lord's personality and gives
// a reason text.
#pragma once

#include <cstdint>
#include <string>

class CSeiryoku;

// The stored attitude value; the names are the words of the parameter keys indexed by stance.
enum class GaikouStance : std::int32_t {
  Futsuu = 0,  // ordinary; also the result when no stance wins
  Danzetsu = 1,
  Tekishi = 2,
  Ifu = 3,
  Keibu = 4,
  Kanshin = 5,
  Shinrai = 6,
  Konwaku = 7,
};
inline constexpr std::int32_t kGaikouStanceCount = 8;

// The kinds of attitude factor.
inline constexpr std::int32_t kAttitudeFactorCount = 13;
// The longest reason text, without its terminator.
inline constexpr std::int32_t kAttitudeReasonChars = 62;
// The reason of the ordinary stance when no stance wins.
inline constexpr std::int32_t kMsgAttitudeNoReason = 18241;

// What one factor kind scored: the points it wrote for each stance (in stance order) and
// its reason (message id 0 when none, with the clan it names or null).
struct AttitudeFactorRecord {
  std::int32_t points[kGaikouStanceCount] = {};
  std::int32_t reasonMsg = 0;
  const CSeiryoku* reasonClan = nullptr;

  std::int32_t Get(GaikouStance s) const { return points[static_cast<std::int32_t>(s)]; }
  void Set(GaikouStance s, std::int32_t v) { points[static_cast<std::int32_t>(s)] = v; }
  // The reason text (at most kAttitudeReasonChars characters); empty without a reason.
  std::string ReasonText() const;
};

// The result of an attitude computation: the stance and up to three reasons, largest
// score first.
struct AttitudeResult {
  GaikouStance stance = GaikouStance::Futsuu;
  std::int32_t reasonCount = 0;
  std::int32_t reasonMsgs[3] = {};
  std::string reasons[3];
};

// Clears the record, then runs factor kind 0..12 of clan C toward the player P (kind 10 and
// any other kind score nothing).
void AttitudeFactor(const CSeiryoku* p, const CSeiryoku* c, std::int32_t kind,
                    AttitudeFactorRecord& out);
// The stance of C toward P from the thirteen factors; stores nothing. Clans tied to P ignore
// the scores of DANZETSU to KANSHIN.
AttitudeResult CalcAttitudeToPlayer(const CSeiryoku* p, const CSeiryoku* c);
// C's stored stance; with texts, its three stored reason texts.
GaikouStance GetAttitudeToPlayer(const CSeiryoku* c, std::string* texts = nullptr);
// v x (100 + d) / 100 with d from the "GAIKOU_H07_SHISEI_KEISAN_GENSUI_*" steps by how near
// C's bases lie to P's.
std::int32_t DistanceDecay(std::int32_t v, const CSeiryoku* p, const CSeiryoku* c);
// The weighted count of the clan-pair slots (P, any, code k) for C's lord's personality.
std::int32_t BetrayalScore(const CSeiryoku* p, const CSeiryoku* c, std::int32_t k);

// The per-personality parameter keys of the factors.
enum class AttitudeKey : std::int32_t {
  KokuryokusaLimit,  // KOKURYOKUSA_<word>
  KokuryokusaPoint,  // KOKURYOKUSA_<word>_POINT
  Kokuryokusa0,
  Kokuryokusa1,
  KokuryokusaPoint0,
  KokuryokusaPoint1,
  KokuryokusaPoint2,
  KyouryokuPoint,
  KyouryokuPoint0,
  KyouryokuPoint1,
  YorubePoint,
  On0,
  On1,
  OnPoint0,
  OnPoint1,
  UragiriShidou,  // URAGIRI_SHIDOU_<word>
  MikatanomikataPoint,
  MikatanomikataPoint0,
  MikatanomikataPoint1,
  MikatanotekiPoint,
  MikatanotekiPoint0,
  MikatanotekiPoint1,
  TekinotekiPoint,
  Count,
};

// The key text of a personality: its prefix ("GAIKOU_H07_SHISEI_KEISAN_", or
// "GAIKOU_H07ZV_SHISEI_KEISAN_" for DOU and SHI), the factor, "_", the personality's word
// and the suffix, e.g. "GAIKOU_H07ZV_SHISEI_KEISAN_ON_DOU_POINT_0".
std::string GetAttitudeParamKey(AttitudeKey key, std::int32_t personality);
// The parameter's value; the keys are resolved once. 0 for a key the parameter table does
// not have (KYOURYOKU_RI_POINT).
std::int32_t GetAttitudeParam(AttitudeKey key, std::int32_t personality);
