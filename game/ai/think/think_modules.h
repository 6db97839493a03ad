// The think modules the queue runs for a corps: general retreat (0), unit review and
// withdrawal (1), relief of threatened bases (2), front-line interception (4), pull-back of
// front-line posts (5), the interception sortie (8), the follow-up attack of linked units
// (13), the consecutive capture by units back from a defence (14), the support capture (15)
// and the capture sortie (16). Every entry takes the corps and
// returns nothing; a null corps (and, for modules that read the clan analysis, an invalid
// clan) does nothing. The program's module table runs them by index.
// front-line posts (5), the interception sortie (8) and the modules declared with them
// below. Every entry takes the corps and returns nothing; a null corps (and, for modules
// that read the clan analysis, an invalid clan) does nothing. The program's module table
// runs them by index.
#pragma once

#include "game/army/ai_think_queue.h"

#include <cstdint>

class CGundan;

void AiThinkSoutaikyaku(CGundan* corps);
void AiThinkTettai(CGundan* corps);
void AiThinkKyuuen(CGundan* corps);
void AiThinkZensenGeigeki(CGundan* corps);
void AiThinkKoutai(CGundan* corps);
void AiThinkGeigeki(CGundan* corps);
// Follow-up and consecutive capture (13, 14), support capture (15), capture sortie (16).
void AiThinkRensen(CGundan* corps);
void AiThinkRensenKouryaku(CGundan* corps);
void AiThinkShienKouryaku(CGundan* corps);
void AiThinkKouryaku(CGundan* corps);
// Provisions for units in the field (3), destruction raids (9), the pincer on marched-on
// bases (17) and the flank attack on blocking enemies (18).
void AiThinkHyourou(CGundan* corps);
void AiThinkHakai(CGundan* corps);
void AiThinkKyougeki(CGundan* corps);
void AiThinkKyougeki2(CGundan* corps);
// Defence requests to other clans (6) and ceasefire requests while defending (7).
void AiThinkBoueiYousei(CGundan* corps);
void AiThinkBoueiTeisen(CGundan* corps);
// Burning attacks during sieges: start (10) and stop (11); the siege mode (12).
void AiThinkYakiuchi(CGundan* corps);
void AiThinkYakiuchi2(CGundan* corps);
void AiThinkHoui(CGundan* corps);
// Guards for castle-building sites (19) and their release (20).
void AiThinkChikujouKeigo(CGundan* corps);
void AiThinkChikujouKeigoKaijo(CGundan* corps);

class CKyoten;
struct AiClanAnalysis;
// The soldiers a threatened base still needs: the threat soldiers x
// ALGO_H07_KYUUEN_DEMAND_MAX_PER / 100 less the base's defence; may be negative.
std::int32_t CalcKyuuenDemand(const CGundan* corps, CKyoten* base, const AiClanAnalysis& analysis);

// The program's modules: the entries above by index; the other indices run nothing yet.
class CAiThinkModules final : public IAiThinkModules {
 public:
  void Run(AiThinkModule module, CGundan& corps) override;
};
// The one table the queue falls back to while no other is installed.
IAiThinkModules& GetProgramThinkModules();

// The think queue's analysis of the corps' clan (built on its first use in a game step);
// null for an invalid clan or without a game.
AiClanAnalysis* ThinkAnalysisFor(const CGundan* corps);
