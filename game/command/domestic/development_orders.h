// Domestic development (command 2): starting and cancelling a base's development of one of
// the three kinds (0 agriculture, 1 crafts, 2 conscripts), and the bulk orders of the
// development pages that work on a corps' bases. A development exists only as its running
// bit in the base's flag byte: its gold (the base's development cost, whatever the kind)
// and its workers are taken when the bit is set and given back in full when it is cleared
// here. A base runs at most one development; starting another kind cancels the running one.
// The bulk orders ask the AI's development planner for the kinds it would choose.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;

// Starts or cancels the development of the kind at the base. Cancelling gives the workers
// and the current development cost back. Starting needs the gold and workers of one
// development, counting what cancelling the running kind would give back, and the kind's
// level below its cap; it then cancels the running kind and pays. A start that cannot be
// paid or is at its cap changes nothing and sets one out-flag (checked in the order gold,
// workers, cap; flags are only ever set to 1). The player's lord corps books the gold in
// expense category 0 (+ on start, - on cancel). Nothing for an inactive base or a kind
// outside 0..2; the HUD refreshes.
void ToggleBaseDevelopment(CKyoten* base, std::int32_t kind, std::int32_t* noGold,
                           std::int32_t* noWorkers, std::int32_t* atCap);

// Whether the development orders touch the base for the corps: an active base of the corps
// and its clan, not handed to the AI, able to take domestic work now and not fully
// developed.
bool CanConfirmKaihatsuBase(const CGundan* corps, const CKyoten* base);

// The bulk orders of the development pages, for the corps the page shows. Each refreshes
// the HUD and has the corps' best officer report to the lord: a start that lacked gold
// (16761), else one that lacked workers (16762), else one at its cap (16760), else the
// order's own message.
//
// "Agriculture", "Crafts", "Conscripts": cancels every running development of the corps,
// then starts the kind at the bases below their cap and lets the planner choose another
// kind for the others, in the order of the clan's threat grade (0..3 first), an idle
// officer at the base, the development grade, the front (only for the conscripts' bases
// below the cap and the others' bases at it) and the base id. A base gets the best officer
// for the kind when option 67 is on or it has no development officer. Reports 16885,
// 16886 or 16887.
void OrderKaihatsuAll(CGundan* corps, std::int32_t kind);
// Cancels the pickable bases' developments, then starts the kind (0..2) at the pickable
// main castles and then branch castles; kind 3 ("Last Order") starts there what each base
// ran at the start of the command phase. Reports 16885..16887, or 16875 for kind 3.
void OrderKaihatsuByCastle(CGundan* corps, std::int32_t kind);
// Cancels every development of the pickable bases; reports 16888.
void CancelAllKaihatsu(CGundan* corps);
// Cancels every development of the corps and lets the planner plan them; with option 67
// off the development officers the bases had are put back. Reports 16877.
void DelegateDevelopmentToAi(CGundan* corps);

// What a base page showed when it opened: the running bits and the development officer.
struct KaihatsuPageState {
  CKyoten* base = nullptr;
  std::uint8_t running = 0;
  CBushou* officer = nullptr;
};
KaihatsuPageState CaptureKaihatsuPage(CKyoten* base);
// The base page's "Cancel": each kind is cancelled and started again when it ran at the
// opening; the development officer of the opening (when there was one) comes back. A
// restart that cannot be paid or is at its cap sets *restartFailed (when given) to 1.
void RevertBaseKaihatsu(const KaihatsuPageState& opened, std::int32_t* restartFailed);
