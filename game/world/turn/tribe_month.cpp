// The tribes' month (see tribe_month.h).
#include "game/world/turn/tribe_month.h"

#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/tribes/kokujin_services.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/tribe_deliveries.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The installed tribe services with the deliveries and the new heads answered here;
// without installed services every other question has the uninstalled answer (nothing, 0,
// false).
class TribeMonthServices final : public IKokujinServices {
 public:
  // The wrapped services may be null, which is why the forwarding methods test inner_ before use.
  // The wrapper doesn't own them and lives only as long as one MonthStepKokujin call.
  explicit TribeMonthServices(IKokujinServices* inner) : inner_(inner) {}

  void ListVerticesWithin(const CMapGraphElement* node, std::int32_t steps,
                          std::vector<std::pair<CMapGraphElement*, std::int32_t>>& out) override {
    if (inner_ != nullptr) inner_->ListVerticesWithin(node, steps, out);
  }
  bool HasHostileNear(const CSeiryoku* clan, const CMapGraphElement* element,
                      std::int32_t steps) override {
    return inner_ != nullptr && inner_->HasHostileNear(clan, element, steps);
  }
  std::int32_t GetObjectCategory(const CMapObject* object) override {
    return inner_ != nullptr ? inner_->GetObjectCategory(object) : 0;
  }
  bool CanProvideOfficer(const CKyoten* base, std::int32_t flag) override {
    return inner_ != nullptr && inner_->CanProvideOfficer(base, flag);
  }
  void DisbandButai(CButai* unit) override {
    if (inner_ != nullptr) inner_->DisbandButai(unit);
  }
  void JoinKyoten(CBushou* officer, CKyoten* castle) override {
    if (inner_ != nullptr) inner_->JoinKyoten(officer, castle);
  }
  void RetireHead(CBushou* officer) override {
    if (inner_ != nullptr) inner_->RetireHead(officer);
  }
  // Doesn't consult inner_, so the tribe gets its new head even when no services are installed.
  void GenerateHead(CKokujin* tribe) override { CreateKokujinLeader(tribe); }
  void RemoveFromMap(CKokujin* tribe) override {
    if (inner_ != nullptr) inner_->RemoveFromMap(tribe);
  }
  // Goes straight to the pass over all valid clans; an installed service's own delivery is not
  // called during this step.
  void DeliverToClans() override { GrantTribeDeliveriesToClans(); }
  bool IsKaisenActive() override { return inner_ != nullptr && inner_->IsKaisenActive(); }
  bool IsNoticeSuppressed() override { return inner_ != nullptr && inner_->IsNoticeSuppressed(); }
  std::int32_t GetLifespanSetting() override {
    return inner_ != nullptr ? inner_->GetLifespanSetting() : 0;
  }

 private:
  IKokujinServices* inner_;
};

}  // namespace

// Puts the wrapper in place of the installed services while MonthStartTribeStep runs, so the
// step's questions reach the overrides above.
bool MonthStepKokujin(MonthTurn& turn) {
  static_cast<void>(turn);
  TribeMonthServices services(GetKokujinServices());
  // The wrapper has already taken the installed services as its inner_ at this point. Installing
  // it first would make it forward to itself without end.
  IKokujinServices* previous = SetKokujinServices(&services);
  MonthStartTribeStep();
  // The wrapper is a local object, so the former services must be back in place before it goes out
  // of scope, or the global pointer would refer to a dead object.
  SetKokujinServices(previous);
  return true;
}
