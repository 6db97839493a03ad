// CGaikouHentouManager.
#include "game/screens/guide/gaikou_hentou_manager.h"

#include "game/army/butai.h"
#include "game/army/unit_reports.h"
#include "game/resource/get_msg.h"
#include "game/save/system_config.h"
#include "game/screens/guide/fukidashi_widget.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/controls/element_widgets.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/map/map_object.h"

#include <algorithm>

namespace {

// Matches speaking officers with balloons from a fixed pool. Three adapters take spoken lines,
// unit reports and the plates' questions from the rest of the game, look the manager up on each
// call and do without it when there is none. Lines end in ShowBalloon, which fills a pool balloon
// listed in active_. A balloon is in use while it has a speaker; dismissing it leaves its list
// entry until the next Update, so code walking the list has to reckon with entries without a
// speaker. Create installs the adapters and Destroy withdraws them before the balloons are
// deleted.
CGaikouHentouManager* gBalloonManager = nullptr;

// The engagements' spoken lines: line n is the unit report text of kind n, with the speaker
// and the one he addresses; everything else the engagements show stays the default's.
class CBalloonKaisenSpeech final : public IKaisenServices {
 public:
  // The line number doubles as the index into kReportMessageIds, so a number outside the table is
  // dropped before the lookup. Without an addressee the message is built from the speaker alone.
  void Speak(const CButai* unit, std::int32_t line, const CBushou* speaker,
             const CBushou* addressee) override {
    CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    if (manager == nullptr || line < 0 || std::size_t(line) >= kReportMessageIds.size()) return;
    const char* text = addressee != nullptr
                           ? GetMsg(kReportMessageIds[std::size_t(line)], speaker, addressee)
                           : GetMsg(kReportMessageIds[std::size_t(line)], speaker);
    manager->ShowBalloon(text, speaker, unit);
  }
};

CBalloonKaisenSpeech gBalloonKaisenSpeech;
IKaisenServices* gSpeechPrevious = nullptr;

// The army units' reports: the report's text in its speaker's balloon over the unit, with the
// report's subject (an officer as the second officer, a base or another map object) as its
// arguments.
class CBalloonUnitReports final : public IButaiReportView {
 public:
  bool IsShownOnMap(const CButai& unit) override { return unit.IsDisplayed(); }
  // The message id already names the text, so the kind plays no part. A base is tested before the
  // general map object because it converts to one, and it is passed in both roles. A subject that
  // is none of the three leaves the speaker as the only argument.
  void ShowReport(const CButai& unit, std::uint8_t kind, std::int32_t messageId, CBushou* speaker,
                  const CEntityRef& subject) override {
    static_cast<void>(kind);
    CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    if (manager == nullptr || speaker == nullptr) return;
    const char* text = nullptr;
    if (const CBushou* officer = subject.GetBushouRaw())
      text = GetMsg(messageId, speaker, officer);
    else if (const CKyoten* base = subject.GetKyotenRaw())
      text = GetMsg(messageId, speaker, base, static_cast<const CMapObject*>(base));
    else if (const CMapObject* object = subject.GetMapObjectRaw())
      text = GetMsg(messageId, speaker, object);
    else
      text = GetMsg(messageId, speaker);
    manager->ShowBalloon(text, speaker, &unit);
  }
};

CBalloonUnitReports gBalloonUnitReports;
IButaiReportView* gReportsPrevious = nullptr;

// The plates' questions, asked of the manager while it exists.
class CBalloonPlateAnswers final : public IMapPlateBalloons {
 public:
  std::int32_t CountActive() override {
    const CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    return manager != nullptr ? manager->CountActive() : 0;
  }
  // Every balloon in use, wherever it lies in the pool: the first CountActive() pool entries
  // would miss a speaking balloon behind a freed one and leave it at a stale anchor.
  void SuppressAll() override {
    const CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    if (manager == nullptr) return;
    for (std::int32_t i = 0; i < fukidashi::kPoolSize; ++i)
      if (CFukidashiWidget* balloon = manager->GetBalloon(i); balloon->GetSpeaker() != nullptr)
        balloon->suppressed = 1;
  }
  void Unsuppress(const CBushou* officer) override {
    if (CGaikouHentouManager* manager = CGaikouHentouManager::Instance())
      manager->SetSuppressed(officer, false);
  }
  bool HasBalloon(const CBushou* officer) override {
    const CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    return manager != nullptr && manager->HasBalloon(officer);
  }
  bool HasLooseBalloon(const CBushou* officer) override {
    const CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    return manager != nullptr && manager->HasLooseBalloon(officer);
  }
  // The result tells the badge's height, not whether the anchoring worked: true means the
  // officer's balloon has the badge of height 40, false covers another height as well as a missing
  // balloon or manager.
  bool Anchor(const CBushou* officer, draw_element* element) override {
    CGaikouHentouManager* manager = CGaikouHentouManager::Instance();
    if (manager == nullptr) return false;
    manager->SetAnchor(element, officer);
    const CFukidashiWidget* balloon = manager->FindBalloon(officer);
    return balloon != nullptr && balloon->GetBadge()->height == fukidashi::kTallBadgeHeight;
  }
  void ResetAll() override {
    if (CGaikouHentouManager* manager = CGaikouHentouManager::Instance()) manager->ResetAll();
  }
};

CBalloonPlateAnswers gBalloonPlateAnswers;

bool HasSpeaker(const CFukidashiWidget* balloon) { return balloon->GetSpeaker() != nullptr; }

}  // namespace

// The whole pool is initialised up front, so later code can reach a balloon's badge without a null
// test.
CGaikouHentouManager::CGaikouHentouManager() {
  for (std::unique_ptr<CFukidashiWidget>& balloon : pool_) {
    balloon = std::make_unique<CFukidashiWidget>();
    balloon->Initialize();
    balloon->SetDisabled(true);
  }
}

CGaikouHentouManager::~CGaikouHentouManager() {
  // The list holds bare pointers into the pool, so it is emptied before the balloons go.
  active_.clear();
  for (std::unique_ptr<CFukidashiWidget>& balloon : pool_) {
    // A balloon still hanging on a name plate leaves it before it goes.
    balloon->Dismiss();
    balloon->Finalize();
    balloon.reset();
  }
}

bool CGaikouHentouManager::Create() {
  if (gBalloonManager == nullptr) {
    gBalloonManager = new CGaikouHentouManager();
    GetGameViewCompanions().replies = gBalloonManager;
    // Both setters return what was installed before; it is kept so that Destroy can put it back.
    gSpeechPrevious = SetKaisenServices(&gBalloonKaisenSpeech);
    gReportsPrevious = SetButaiReportView(&gBalloonUnitReports);
    if (CMapPlateManager* plates = CMapPlateManager::Get()) plates->SetBalloons(&PlateAnswers());
  }
  return true;
}

void CGaikouHentouManager::Destroy() {
  if (gBalloonManager == nullptr) return;
  GameViewCompanions& companions = GetGameViewCompanions();
  if (companions.replies == gBalloonManager) companions.replies = nullptr;
  // The earlier view comes back only if ours is still the installed one. With A before ours and C
  // installed after it, the first call puts A in and returns C; C is not ours, so the second call
  // puts C back.
  if (IKaisenServices* installed = SetKaisenServices(gSpeechPrevious);
      installed != &gBalloonKaisenSpeech)
    SetKaisenServices(installed);
  gSpeechPrevious = nullptr;
  if (IButaiReportView* installed = SetButaiReportView(gReportsPrevious);
      installed != &gBalloonUnitReports)
    SetButaiReportView(installed);
  gReportsPrevious = nullptr;
  if (CMapPlateManager* plates = CMapPlateManager::Get();
      plates != nullptr && &plates->Balloons() == &PlateAnswers())
    plates->SetBalloons(nullptr);
  delete gBalloonManager;
  gBalloonManager = nullptr;
}

CGaikouHentouManager* CGaikouHentouManager::Instance() { return gBalloonManager; }

IMapPlateBalloons& CGaikouHentouManager::PlateAnswers() { return gBalloonPlateAnswers; }

void CGaikouHentouManager::ShowBalloon(const char* text, const CBushou* speaker,
                                       const CMapObject* source) {
  if (text == nullptr || speaker == nullptr) return;
  // An officer who speaks again gets his own balloon, still at its old place in the list.
  // Dismissing it first takes it off its old parent, so the new line starts loose.
  CFukidashiWidget* balloon = FindBalloon(speaker);
  if (balloon != nullptr) {
    balloon->Dismiss();
  } else {
    for (const std::unique_ptr<CFukidashiWidget>& free : pool_)
      if (!HasSpeaker(free.get())) {
        balloon = free.get();
        break;
      }
    if (balloon == nullptr) return;
    // A balloon freed since the last update is still listed: it keeps its one place.
    if (!ListContains(active_, balloon)) active_.push_back(balloon);
  }
  balloon->Setup(text, speaker, source);
}

void CGaikouHentouManager::Update() {
  // Pruning is kept out of the loop below: Dismiss leaves the list alone, so the walk stays valid,
  // and a balloon freed there remains listed until the next pass.
  active_.remove_if([](const CFukidashiWidget* balloon) { return !HasSpeaker(balloon); });
  for (CFukidashiWidget* balloon : active_) {
    // A source that left play frees even a parented balloon, while ageing is run here only for
    // loose ones. A balloon without a source just ages.
    if (const CMapObject* source = balloon->GetSource();
        source != nullptr && !IsActiveMapObject(source))
      balloon->Dismiss();
    else if (balloon->GetParent() == nullptr)
      balloon->Update();
  }
}

void CGaikouHentouManager::PostUpdate() {
  for (CFukidashiWidget* balloon : active_)
    if (HasSpeaker(balloon) && balloon->GetParent() == nullptr) balloon->PostUpdate();
}

void CGaikouHentouManager::Draw() {
  for (CFukidashiWidget* balloon : active_)
    if (HasSpeaker(balloon) && balloon->GetParent() == nullptr && balloon->IsActive())
      balloon->Draw();
}

void CGaikouHentouManager::DismissAt(CPoint point) {
  if (CSystemConfig::GetInstance().GetOptions().Get(fukidashi::kRightClickOption) != 1) return;
  for (CFukidashiWidget* balloon : active_) {
    if (!HasSpeaker(balloon)) continue;
    // The absolute position makes the test hold for parented balloons too.
    const CPoint at = balloon->GetAbsolutePosition();
    const CRect rect(at.x, at.y, at.x + balloon->width, at.y + balloon->height);
    if (rect.PtInRect(point)) balloon->Dismiss();
  }
}

// Unlike Dismiss this empties the list at once, so it must not be called from within a loop over
// active_.
void CGaikouHentouManager::ResetAll() {
  for (const std::unique_ptr<CFukidashiWidget>& balloon : pool_) balloon->Dismiss();
  active_.clear();
}

CFukidashiWidget* CGaikouHentouManager::FindBalloon(const CBushou* officer) const {
  // A freed balloon still in the list has a null speaker, so a null officer would match it without
  // this test.
  if (officer == nullptr) return nullptr;
  const auto it = std::find_if(active_.begin(), active_.end(), [officer](const auto* balloon) {
    return balloon->GetSpeaker() == officer;
  });
  return it != active_.end() ? *it : nullptr;
}

bool CGaikouHentouManager::IsBalloonShown(const CBushou* officer) const {
  const CFukidashiWidget* balloon = FindBalloon(officer);
  return balloon != nullptr && balloon->IsActive();
}

bool CGaikouHentouManager::HasBalloon(const CBushou* officer) const {
  return FindBalloon(officer) != nullptr;
}

bool CGaikouHentouManager::HasLooseBalloon(const CBushou* officer) const {
  const CFukidashiWidget* balloon = FindBalloon(officer);
  return balloon != nullptr && balloon->GetParent() == nullptr;
}

int32_t CGaikouHentouManager::CountActive() const {
  // When one of three listed balloons is dismissed this gives 2, while ListedCount stays at 3
  // until the next Update.
  return int32_t(std::count_if(active_.begin(), active_.end(), HasSpeaker));
}

CFukidashiWidget* CGaikouHentouManager::GetBalloon(int32_t index) const {
  return index >= 0 && index < fukidashi::kPoolSize ? pool_[std::size_t(index)].get() : nullptr;
}

void CGaikouHentouManager::SetSuppressed(const CBushou* officer, bool suppressed) {
  if (CFukidashiWidget* balloon = FindBalloon(officer)) balloon->suppressed = suppressed ? 1 : 0;
}

void CGaikouHentouManager::SetAnchor(draw_element* anchor, const CBushou* officer) {
  // A null anchor is ignored and the previous one kept, so this call cannot release a balloon from
  // its element.
  if (anchor == nullptr) return;
  if (CFukidashiWidget* balloon = FindBalloon(officer)) {
    balloon->SetAnchor(anchor);
    balloon->SetDisabled(false);
  }
}

void CGaikouHentouManager::AttachTo(widget* parent, const CBushou* officer) {
  if (parent == nullptr) return;
  CFukidashiWidget* balloon = FindBalloon(officer);
  if (balloon == nullptr) return;
  balloon->SetDisabled(false);
  // The screen position is read before the change of parent and set again after it, so the balloon
  // does not jump.
  const CPoint at = balloon->GetAbsolutePosition();
  balloon->Reparent(parent);
  balloon->MoveToScreenPosition(at);
  // From now on the manager's own PostUpdate passes this balloon over, so its visibility and place
  // are brought up to date here.
  balloon->PostUpdate();
}

void CGaikouHentouManager::DetachFrom(widget* parent) {
  if (parent == nullptr) return;
  for (CFukidashiWidget* balloon : active_) {
    if (!HasSpeaker(balloon) || balloon->GetParent() != parent) continue;
    const CPoint at = balloon->GetAbsolutePosition();
    // The speaker stays, so the line is not cut off: the balloon is loose again and ages in
    // Update. SetAnchor or AttachTo enables it again.
    balloon->Reparent(nullptr);
    balloon->MoveToScreenPosition(at);
    balloon->SetDisabled(true);
  }
}
