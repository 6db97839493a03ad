// The base plate.
#include "game/screens/mapplate/kyoten_plate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/resource/text_measure.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/mapplate/plate_relations.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace kplate = kyoten_plate;
using KyotenEl = PlateElementType;

constexpr std::int32_t kNoKyotenImage = map_plate::kNoImage;

// Rows must follow the element numbers of kyoten_plate: the sections index this table with the
// same constants to get an element's picture back, so a row out of place would show a wrong
// picture.
constexpr PlateElementDesc kKyotenPlateLayout[kplate::kElementCount] = {
    {KyotenEl::kFrame, 30837, -3, -3, 24, 26},
    {KyotenEl::kFrame, 30813, -3, -1, 28, 28},
    {KyotenEl::kImage, 30811, -3, -3},
    {KyotenEl::kFrame, 30784, -3, -3, 26, 26},
    {KyotenEl::kFrame, 30793, -3, -3, 26, 26},
    {KyotenEl::kFrame, 30802, -3, -3, 26, 26},
    {KyotenEl::kImage, 29045, 0, 0, 20, 20},
    {KyotenEl::kText, kNoKyotenImage, 24, 2, 100, 20, kplate::kTextStyle, 15},
    {KyotenEl::kImage, kNoKyotenImage, 0, 0, 20, 20},
    {KyotenEl::kText, kNoKyotenImage, 0, 2, 120, 20, kplate::kTextStyle, 15},
    {KyotenEl::kImage, 30572, 0, 2, 16, 16},
    {KyotenEl::kText, kNoKyotenImage, 0, 2, 120, 20, kplate::kTextStyle, 15},
    {KyotenEl::kImage, 30571, 0, 2, 16, 16},
    {KyotenEl::kImage, 30570, 0, 2, 16, 16},
    {KyotenEl::kImage, 29368, 0, 2, 16, 16},
    {KyotenEl::kText, kNoKyotenImage, 0, 2, 120, 20, kplate::kTextStyle, 15},
    {KyotenEl::kImage, 29343, 70, 28},
    {KyotenEl::kImage, 29361, 130, 28},
    {KyotenEl::kImage, 29363, 48, 0, 20, 20},
    {KyotenEl::kImage, 29369, 0, 2, 16, 16},
    {KyotenEl::kImage, 29348, 0, 2, 16, 16},
    {KyotenEl::kImage, 30836, 24, -15},
    {KyotenEl::kImage, 30835, 34, -15},
    {KyotenEl::kFrame, 30813, -3, -3, 26, 26},
    {KyotenEl::kImage, 29390, -21, -24},
    {KyotenEl::kText, kNoKyotenImage, 24, 2, 400, 20, kplate::kTextStyle, 15},
    {KyotenEl::kImage, 30900, 14, 6},
    {KyotenEl::kImage, 29932, 24, 0},
    {KyotenEl::kImage, 29946, 74, 2},
    {KyotenEl::kImage, 29945, 104, 0},
    {KyotenEl::kImage, 30914, 13, 10},
    {KyotenEl::kImage, 30915, 0, 21},
};

// The sections a category runs, in this order.
enum KyotenSection : std::uint32_t {
  kRingSection = 1u << 0,
  kCrestSection = 1u << 1,
  kHighlightSection = 1u << 2,
  kNameSection = 1u << 3,
  kClanNameSection = 1u << 4,
  kSoldierSection = 1u << 5,
  kOfficerSection = 1u << 6,
  kDevelopmentSection = 1u << 7,
  kFriendshipSection = 1u << 8,
  kCorpsSection = 1u << 9,
  kHoverSection = 1u << 10,
  kFlaggedSection = 1u << 11,
};

// extraWidth is the width of the background when the sections end at x = 24, that is after the
// crest alone. Background() adds whatever they reached beyond that.
struct KyotenCategoryLayout {
  std::int32_t category;
  std::uint32_t sections;
  std::int16_t extraWidth;
  std::int16_t height;
};

constexpr std::uint32_t kKyotenSmallSections = kRingSection | kCrestSection | kHighlightSection;
constexpr std::uint32_t kKyotenFullSections = kRingSection | kCrestSection | kNameSection |
                                              kSoldierSection | kDevelopmentSection |
                                              kHoverSection | kFlaggedSection;
constexpr std::uint32_t kKyotenMediumSections =
    kRingSection | kCrestSection | kSoldierSection | kHoverSection | kFlaggedSection;
constexpr KyotenCategoryLayout kKyotenSmallLayout{3, kKyotenSmallSections, 24, 26};
constexpr KyotenCategoryLayout kKyotenFullLayout{9, kKyotenFullSections, 240, 46};
// This layout is not in the table below, so its category 0 is not looked up; Refresh picks it
// directly for categories 5, 15 and 16.
constexpr KyotenCategoryLayout kKyotenMediumLayout{0, kKyotenMediumSections, 108, 47};

// The plain categories; 5, 8, 15 and 16 choose among these by the base.
constexpr KyotenCategoryLayout kKyotenCategoryLayouts[] = {
    kKyotenSmallLayout,
    {4, kCrestSection | kNameSection | kHoverSection | kFlaggedSection, 130, 26},
    {7,
     kRingSection | kCrestSection | kNameSection | kSoldierSection | kDevelopmentSection |
         kHoverSection,
     238, 26},
    kKyotenFullLayout,
    {10, kKyotenFullSections, 240, 46},
    {12, kRingSection | kCrestSection | kNameSection | kOfficerSection | kHoverSection, 202, 26},
    {13, kCrestSection | kClanNameSection | kHoverSection | kFlaggedSection, 130, 26},
    {28, kCrestSection | kCorpsSection | kHoverSection, 426, 26},
};

// The markers' x offsets by their pattern (A = 1, B = 2, C = 4); -1: not shown.
struct KyotenMarkerRow {
  std::int16_t a, b, c;
};
// Indexed by the pattern itself, so the order of the rows is fixed. Pattern 5 is A and C: A stands
// at 24, C at 74 and B is not shown.
constexpr KyotenMarkerRow kKyotenMarkerRows[8] = {
    {-1, -1, -1}, {24, -1, -1}, {-1, 24, -1}, {24, 74, -1},
    {-1, -1, 24}, {24, -1, 74}, {-1, 24, 84}, {24, 74, 104},
};
// A marker's width in the background past its offset.
constexpr std::int32_t kKyotenMarkerWidth = 50;
// The crest's side, which the highlight frames stand around (3 pixels out; the clan choice's
// selection frame 2).
constexpr std::int32_t kCrestSide = 20;
constexpr std::int32_t kHighlightFrameOut = 3;
constexpr std::int32_t kSelectionFrameOut = 2;

// A running stratagem order of the player's corps works on an officer at the base.
bool HasPlayerStratagemAt(const CKyoten& base) {
  const CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps == nullptr) return false;
  GameList<CMeirei*> orders;
  // The list holds stratagem orders of this corps, which is what makes the cast to CMeireiKeiryaku
  // below valid.
  CollectOrdersOfKind(corps, nullptr, kKeiryakuOrderKind, &orders);
  for (CMeirei* order : orders) {
    const CBushou* target = static_cast<CMeireiKeiryaku*>(order)->GetTargetBushou();
    // What counts is where the target officer is now, compared by address, so the marker follows
    // an officer who moves to another base.
    if (target != nullptr && target->GetLocationObject() == &base) return true;
  }
  return false;
}

// A resident of the base has the player clan's secret-talks record of the kind.
bool HasPlayerTalksAt(const CKyoten& base, std::int32_t kind) {
  CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (state == nullptr || !IsValidRecord(player)) return false;
  for (const CBushou* officer : base.GetResidents()) {
    // An officer without a slot is passed over. Both the plotting clan and the kind must match,
    // since slots of other clans or of the other kind may belong to residents here too.
    const CKeiryakuSlot* slot = state->GetPactSlot(officer->pactIndex);
    if (slot != nullptr && slot->plottingClan == player->GetIndex() && slot->kind == kind)
      return true;
  }
  return false;
}
// Categories that Refresh handles in its switch and that have no row in the table. AcceptsCategory
// needs them here: a new case in the switch alone would still be refused.
constexpr std::int32_t kKyotenChoosingCategories[] = {5, 8, 15, 16, 29, 30};

const KyotenCategoryLayout* FindKyotenCategoryLayout(std::int32_t category) {
  for (const KyotenCategoryLayout& layout : kKyotenCategoryLayouts)
    if (layout.category == category) return &layout;
  return nullptr;
}

// 255 x (c / 255)^2.2, opaque.
std::uint32_t PlateStripeColour(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  const auto channel = [](std::uint32_t c) {
    // The cast cuts the fraction off: 120, 228, 58 become 48, 199, 9, while 0 and 255 stay as they
    // are.
    return std::uint32_t(255.0 * std::pow(double(c) / 255.0, 2.2));
  };
  return 0x80000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// A base without a corps is not counted as directly led. Crest() relies on this when it uses the
// corps without a null check.
bool IsPlateOwnDirectBase(const CKyoten& base) {
  const CGundan* corps = base.GetGundan();
  return base.IsPlayerClan() && corps != nullptr && !corps->IsComputerRun();
}

}  // namespace

// The working state of one Refresh, which lives on its stack and is handed from section to
// section. Crest moves x from 0 to 24, and each later section places its parts at x and then adds
// its own width, so the result depends on the order in which the sections run.
struct CKyotenPlate::Frame {
  CMapPlateManager& manager;
  CKyoten& base;
  bool faded;
  // The running position and the height the sections reached.
  std::int32_t x = 0;
  std::int32_t height = 20;
  std::int32_t textStyle = kplate::kTextStyle;
  // The clan choice's selection frame ran (before the hover frame, else at the end).
  bool selectionDone = false;
};

void BasePlatePulse::Advance(std::uint32_t now) {
  // Each base plate's refresh calls this on the manager's one pulse, so the time step, not the
  // number of plates, sets the pace, and rings drawn within a step match. The unsigned difference
  // stays right when the millisecond counter wraps round.
  if (running && now - lastAdvance < kplate::kPulseStepMs) return;
  lastAdvance = now;
  // The first call and the end of a cycle both begin anew. The start values agree with the
  // formulas at the end for delta = -14: x = 7 and y = 2 + 7 = 9.
  if (!running || now - start >= kplate::kPulseCycleMs) {
    running = true;
    start = now;
    delta = -14.0f;
    x = 7.0f;
    y = 9.0f;
    alpha = kplate::kPulseAlpha;
    return;
  }
  const float c = float(now - start) / float(kplate::kPulseCycleMs);
  if (c <= 0.67f) {
    // In the first 67 percent of the cycle delta grows quickly from -14 to 26, with the alpha
    // unchanged from the start.
    delta = c / 0.67f * 40.0f - 14.0f;
  } else {
    // In the rest delta grows slowly from 26 towards 36 while the ring fades. Halfway, at c =
    // 0.835, delta is 31 and the alpha about half of kPulseAlpha.
    delta = (c - 0.67f) / 0.33f * 10.0f + 26.0f;
    // Scaled from the cycle's start alpha; rounded up so that it stays visible until c = 1.
    alpha = std::uint8_t(
        std::min<float>(kplate::kPulseAlpha, std::ceil(kplate::kPulseAlpha * (1.0f - c) / 0.33f)));
  }
  // Ring() draws a square with side 20 + delta, so moving the corner back by half of delta keeps
  // the centre at (10, 12) while the ring grows.
  x = -delta / 2.0f;
  y = 2.0f - delta / 2.0f;
}

CKyotenPlate::CKyotenPlate() {
  BuildPlateElements(kKyotenPlateLayout, elements_, slots_);
  // Set once here; Tint() leaves this element out so that it does not paint over the colour.
  Element(kplate::kStrongFrame)->SetColour(0x80006CFFu);
}

CKyotenPlate::~CKyotenPlate() = default;

bool CKyotenPlate::AcceptsCategory(std::int32_t category) const {
  return FindKyotenCategoryLayout(category) != nullptr ||
         std::find(std::begin(kKyotenChoosingCategories), std::end(kKyotenChoosingCategories),
                   category) != std::end(kKyotenChoosingCategories);
}

CKyoten* CKyotenPlate::Base() const {
  // The cast is made only after IsKyoten confirms the type; a null or different target gives null,
  // and Refresh then stops after the reset.
  CMapObject* target = Target();
  return target != nullptr && target->IsKyoten() ? static_cast<CKyoten*>(target) : nullptr;
}

void CKyotenPlate::Refresh(CMapPlateManager& manager) {
  const bool faded = ResetElements(manager);
  CKyoten* base = Base();
  if (base == nullptr) return;
  // Advanced before the sections run, because Ring() reads delta, position and alpha from the
  // pulse.
  manager.Pulse().Advance(manager.Host().NowMs());
  Frame frame{manager, *base, faded};
  // Chosen before the sections, since ShowText takes the style from the frame. The condition is
  // the first of the two by which Tint() dims the plate.
  if (manager.Host().IsTargetSelection() && manager.IsCommandActive() && !candidate)
    frame.textStyle = kplate::kDimTextStyle;
  const std::int32_t category = Category();
  const std::int32_t zoom = manager.Host().ZoomLevel();
  const KyotenCategoryLayout* layout = FindKyotenCategoryLayout(category);
  switch (category) {
    case 5:
    case 16:
      // With flag 2 set, zoom levels up to 2 give the full plate and level 3 the medium one. Any
      // other level, or a base without the flag, gets the small plate, which is finished right
      // here.
      if (base->TestFlag(2) && zoom <= 2) {
        layout = &kKyotenFullLayout;
      } else if (base->TestFlag(2) && zoom == 3) {
        layout = &kKyotenMediumLayout;
      } else {
        RunSections(frame, kKyotenSmallSections);
        Background(frame, kKyotenSmallLayout.extraWidth, kKyotenSmallLayout.height);
        Flagged(frame);
        Tint(frame);
        return;
      }
      break;
    case 8: {
      // These are the same three flags that Development() looks through, so an icon is certain to
      // be found when this is true.
      const bool developing =
          base->IsPlayerClan() && (base->TestFlag(0) || base->TestFlag(1) || base->TestFlag(2));
      if (manager.Host().IsStrategyScene() && developing) {
        RunSections(frame, kRingSection | kCrestSection | kDevelopmentSection | kHoverSection);
      } else {
        RunSections(frame, kKyotenSmallSections);
      }
      // With the development icon the sections end at x = 46, so the background becomes 46 + 24 -
      // 24 = 46 wide; with the crest alone it is 24.
      Background(frame, 24, 26);
      Flagged(frame);
      Tint(frame);
      return;
    }
    case kplate::kMarkerCategory:
    case kplate::kNamedMarkerCategory: {
      const bool named = category == kplate::kNamedMarkerCategory;
      RunSections(frame, named ? kCrestSection | kNameSection : kCrestSection);
      // Markers() does not move x but returns the width that Background() needs, so it has to run
      // between the two.
      const std::int32_t width = Markers(frame, named ? kplate::kNamedMarkerShift : 0);
      Background(frame, width, 26);
      HoverFrame(frame);
      Tint(frame);
      return;
    }
    case 15:
      // Friendship() uses the target clan without a check of its own, so both records are tested
      // here. If either is invalid, the medium layout is used instead.
      if (IsValidRecord(GetPlayerSeiryoku()) && IsValidRecord(TargetClan())) {
        RunSections(frame, kHighlightSection | kCrestSection | kFriendshipSection);
        Background(frame, 24, 26);
        HoverFrame(frame);
        Flagged(frame);
        Tint(frame);
        return;
      }
      layout = &kKyotenMediumLayout;
      break;
    default:
      break;
  }
  // Reached without a layout for a category that neither the switch nor the table knows; the plate
  // then shows no sections.
  if (layout == nullptr) return;
  // Hover and flag are held back until the background has its size, because HoverFrame() measures
  // the background. Tint() comes last, as it goes over the elements shown by then.
  RunSections(frame, layout->sections & ~(kHoverSection | kFlaggedSection));
  Background(frame, layout->extraWidth, layout->height);
  if ((layout->sections & kHoverSection) != 0) HoverFrame(frame);
  if ((layout->sections & kFlaggedSection) != 0) Flagged(frame);
  Tint(frame);
}

// The order of these tests decides, not the order in which a caller combines the bits. Crest must
// come before the text sections, which start where it leaves x, and Highlight before HoverFrame,
// which may hide its frames again.
void CKyotenPlate::RunSections(Frame& frame, std::uint32_t sections) {
  if ((sections & kRingSection) != 0) Ring(frame);
  if ((sections & kCrestSection) != 0) Crest(frame);
  if ((sections & kHighlightSection) != 0) Highlight(frame);
  if ((sections & kNameSection) != 0) Name(frame, false);
  if ((sections & kClanNameSection) != 0) Name(frame, true);
  if ((sections & kSoldierSection) != 0) Soldiers(frame);
  if ((sections & kOfficerSection) != 0) Officers(frame);
  if ((sections & kDevelopmentSection) != 0) Development(frame);
  if ((sections & kFriendshipSection) != 0) Friendship(frame);
  if ((sections & kCorpsSection) != 0) CorpsName(frame);
  if ((sections & kHoverSection) != 0) HoverFrame(frame);
  if ((sections & kFlaggedSection) != 0) Flagged(frame);
}

void CKyotenPlate::Ring(Frame& frame) {
  CMapPlateManager& manager = frame.manager;
  const BasePlatePulse& pulse = manager.Pulse();
  bool shown = false;
  std::uint32_t rgb = kplate::kRingPlainRgb;
  // Emphasis wins over candidacy and shows the ring without further conditions; the command colour
  // is used just in this case.
  if (emphasised) {
    shown = true;
    if (manager.ringHighlight) rgb = kplate::kRingCommandRgb;
  } else if (candidate) {
    const bool own = frame.base.IsPlayerClan();
    const bool inCommand = manager.commandObject != nullptr &&
                           std::find(manager.commandObject->begin(), manager.commandObject->end(),
                                     &frame.base) != manager.commandObject->end();
    // A candidate gets a ring in two cases: in panelMode4 when the base has no GetJoushu(), and in
    // panelMode2 when it is the player's own and in the command's object list.
    shown = (manager.panelMode4 && frame.base.GetJoushu() == nullptr) ||
            (manager.panelMode2 && own && inCommand);
  }
  if (!shown) return;
  // Delta runs from -14 to 36, so the side runs from 6 to 56 pixels.
  const std::int32_t side = std::max(0, 20 + std::int32_t(pulse.delta));
  ShowImage(kplate::kRing, kKyotenPlateLayout[kplate::kRing].image);
  Resize(kplate::kRing, side, side);
  Place(kplate::kRing, CPoint(std::int32_t(pulse.x), std::int32_t(pulse.y)));
  // The pulse's alpha takes the top byte, so the ring's rgb constants must leave that byte empty.
  Element(kplate::kRing)->SetColour(std::uint32_t(pulse.alpha) << 24 | rgb);
}

void CKyotenPlate::Crest(Frame& frame) {
  ShowImage(kplate::kCrest, PlateCrestPicture(frame.base));
  Place(kplate::kCrest, CPoint(frame.x, 0));
  CSeiryoku* player = GetPlayerSeiryoku();
  CSeiryoku* clan = TargetClan();
  if (IsValidRecord(player)) {
    if (IsPlateOwnDirectBase(frame.base)) {
      const CGundan* corps = frame.base.GetGundan();
      // The special frame needs both: the base is its corps' headquarters, and the corps is
      // commanded by the clan's own GetDaimyou(). It is placed 4 pixels out instead of 3.
      const bool lordsSeat =
          corps->GetHeadquarters() == &frame.base && corps->GetCommander() == player->GetDaimyou();
      ShowImage(kplate::kCrestFrame, lordsSeat ? kplate::kLordCrestFrame : kplate::kOwnCrestFrame);
      const std::int32_t out = lordsSeat ? 4 : 3;
      // Other clans get the frame for any one of these ties or for remaining months of a pact. The
      // test clan != player leaves the player's own computer-run bases without a frame.
      Place(kplate::kCrestFrame, CPoint(frame.x - out, -out));
    } else if (IsValidRecord(clan) && clan != player &&
               (IsEngumi(player, clan) || IsSuzerain(player, clan) || IsSuzerain(clan, player) ||
                IsSameRengou(player, clan) || player->GetDoumeiMonths(clan) > 0 ||
                player->GetTeisenMonths(clan) > 0)) {
      ShowImage(kplate::kCrestFrame, kplate::kOtherCrestFrame);
      Place(kplate::kCrestFrame, CPoint(frame.x - 3, -3));
    }
  }
  const std::int32_t info = frame.manager.Host().InformationValue();
  // The player and the clan must each belong to a coalition, but it need not be the same one. The
  // colour tells whether the clan leads its own.
  if (((info >= 1 && info <= 3) || (info >= 17 && info <= 19)) && IsValidRecord(player) &&
      IsValidRecord(clan) && player->GetRengou() != nullptr && clan->GetRengou() != nullptr) {
    const bool heads = clan->GetRengou()->GetLeader() == clan;
    ShowImage(kplate::kCoalitionStripe, kKyotenPlateLayout[kplate::kCoalitionStripe].image);
    Place(kplate::kCoalitionStripe, CPoint(frame.x, 21));
    Element(kplate::kCoalitionStripe)
        ->SetColour(heads ? PlateStripeColour(120, 228, 58) : PlateStripeColour(223, 34, 29));
  }
  const CGundan* corps = frame.base.GetGundan();
  if (IsValidRecord(player) && corps != nullptr && IsValidRecord(corps) &&
      corps->GetSeiryoku() == player) {
    // At most one of the two marks is shown: a computer-run corps hides the mark for flag 7.
    if (corps->IsComputerRun()) {
      ShowImage(kplate::kCorpsMark, kKyotenPlateLayout[kplate::kCorpsMark].image);
      Place(kplate::kCorpsMark, CPoint(frame.x + 14, 6));
    } else if (frame.base.TestFlag(7)) {
      ShowImage(kplate::kStateMark, kKyotenPlateLayout[kplate::kStateMark].image);
      Place(kplate::kStateMark, CPoint(frame.x + 13, 10));
    }
  }
  // The crest's 20 pixels and a gap of 4; the frames and marks around the crest take no extra
  // room.
  frame.x += 24;
}

void CKyotenPlate::Highlight(Frame& frame) {
  CMapPlateManager& manager = frame.manager;
  // The crest and its frame keep these colours because Tint() passes over both on the hovered
  // base.
  if (!frame.faded && manager.Host().HoveredObject() == &frame.base) {
    Show(kplate::kHoverGlow);
    Element(kplate::kHoverGlow)->SetColour(kplate::kHoverGlowColour);
    Element(kplate::kCrest)->SetColour(kplate::kHoverCrestColour);
    Element(kplate::kCrestFrame)->SetColour(kplate::kHoverCrestColour);
  }
  const bool commanding = manager.IsCommandActive();
  // Without a command the frame marks the manager's subject; during a command it marks the plates
  // whose marked flag is set.
  if ((manager.subject == &frame.base && !commanding) || (marked && commanding)) {
    Show(kplate::kMarkedFrame);
    // Place and size are set each time, since SelectionFrame() uses the same element at 24 by 24.
    // Here it is 20 + 2 * 3 = 26, starting at -3.
    Place(kplate::kMarkedFrame, CPoint(-kHighlightFrameOut, -kHighlightFrameOut));
    Resize(kplate::kMarkedFrame, kCrestSide + 2 * kHighlightFrameOut,
           kCrestSide + 2 * kHighlightFrameOut);
  }
  if (strong && commanding) Show(kplate::kStrongFrame);
}

// The text must not be null, as it goes to strcmp. The text is placed at the current x, but x is
// not advanced: each caller adds the width by its own measure.
void CKyotenPlate::ShowText(std::int32_t index, const char* text, Frame& frame) {
  auto* element = static_cast<text_element*>(Element(index));
  if (std::strcmp(element->GetText(), text) != 0) {
    element->SetText(text);
    Slots()[std::size_t(index)].changed = true;
  }
  // Applied on every call, because the style can turn dim while the text stays the same.
  ApplyTextStyle(element, frame.textStyle, true);
  Show(index);
  Place(index, CPoint(frame.x, 2));
}

void CKyotenPlate::Name(Frame& frame, bool clanName) {
  const char* text = nullptr;
  if (clanName) {
    text = frame.base.GetSeiryokuName();
  } else {
    text = frame.base.GetNameText();
  }
  if (text == nullptr) text = "";
  ShowText(kplate::kName, text, frame);
  // Clan names count 9 pixels per byte, so 6 bytes add 54, while base names are measured. Both use
  // the element kName, so a layout should ask for one of the two sections, not both.
  frame.x += clanName ? 9 * std::int32_t(std::strlen(text)) : MeasureTextBlock(text, 18);
}

void CKyotenPlate::Soldiers(Frame& frame) {
  // For a base of another clan the number is shown just when flag 8 is set. Otherwise x gives back
  // 4 pixels, from 24 to 20 after the crest; Background() still keeps at least its extraWidth.
  if (!frame.base.IsPlayerClan() && !frame.base.TestFlag(8)) {
    frame.x -= 4;
    return;
  }
  ShowImage(kplate::kSoldierIcon, kKyotenPlateLayout[kplate::kSoldierIcon].image);
  Place(kplate::kSoldierIcon, CPoint(frame.x + 4, 2));
  // The icon's 16 pixels with 4 before it and 2 after it; the other 16 pixel icons that have such
  // a gap use the same step.
  frame.x += 22;
  char text[16];
  std::snprintf(text, sizeof text, "%d", GetDisplayedSoldiers(&frame.base, nullptr));
  ShowText(kplate::kSoldiers, text, frame);
  frame.x += MeasureTextBlock(text, 18);
}

void CKyotenPlate::Officers(Frame& frame) {
  ShowImage(kplate::kOfficerIcon, kKyotenPlateLayout[kplate::kOfficerIcon].image);
  Place(kplate::kOfficerIcon, CPoint(frame.x + 4, 2));
  frame.x += 22;
  // Room for the longest possible pair: two numbers of 11 characters, the slash and the closing
  // zero make 24.
  char text[24];
  std::int32_t all = 0;
  for (std::int32_t category = 0; category < CKyoten::kResidentCategories; ++category)
    all += std::int32_t(frame.base.Residents(category)->size());
  // The first number is the size of GetResidents(), the second the sum over all resident
  // categories.
  std::snprintf(text, sizeof text, "%d/%d", std::int32_t(frame.base.GetResidents().size()), all);
  ShowText(kplate::kOfficers, text, frame);
  frame.x += MeasureTextBlock(text, 18);
}

void CKyotenPlate::Development(Frame& frame) {
  if (!frame.base.IsPlayerClan()) return;
  for (std::int32_t bit = 0; bit < 3; ++bit) {
    // The lowest set flag wins and ends the search: with flags 1 and 2 set, the icon with index 1
    // is shown. Without a flag x stays where it is.
    if (!frame.base.TestFlag(bit)) continue;
    ShowImage(kplate::kDevelopment, kplate::kDevelopmentIcons[bit]);
    Place(kplate::kDevelopment, CPoint(frame.x + 4, 2));
    frame.x += 22;
    return;
  }
}

// Needs a valid player and target clan, which Refresh checks before it asks for this section.
void CKyotenPlate::Friendship(Frame& frame) {
  CSeiryoku* player = GetPlayerSeiryoku();
  CSeiryoku* clan = TargetClan();
  ShowImage(kplate::kFriendshipIcon, kKyotenPlateLayout[kplate::kFriendshipIcon].image);
  Place(kplate::kFriendshipIcon, CPoint(frame.x, 2));
  frame.x += 22;
  char text[16];
  std::snprintf(text, sizeof text, "%d", GetFriendship(clan, player));
  ShowText(kplate::kFriendship, text, frame);
  frame.x += MeasureTextBlock(text, 18);
  // The attitude's number is added to the first picture, so the pictures must lie in a row in the
  // order of the attitude values.
  ShowImage(kplate::kAttitude, kplate::kAttitudeFirst + std::int32_t(GetAttitudeToPlayer(clan)));
  Place(kplate::kAttitude, CPoint(frame.x + 4, 2));
  frame.x += 22;
  if (IsSameRengou(player, clan)) {
    ShowImage(kplate::kCoalitionMember, kKyotenPlateLayout[kplate::kCoalitionMember].image);
    Place(kplate::kCoalitionMember, CPoint(frame.x, 2));
    frame.x += 20;
  }
  // The emblem is shown for membership in any coalition, the mark above just for one shared with
  // the player.
  if (clan->GetRengou() != nullptr) Show(kplate::kCoalitionEmblem);
}

void CKyotenPlate::CorpsName(Frame& frame) {
  const char* name = frame.base.GetGundanName();
  ShowText(kplate::kCorpsName, name != nullptr ? name : "", frame);
  frame.x += MeasureTextBlock(name, 18);
}

std::int32_t CKyotenPlate::Markers(Frame& frame, std::int32_t shift) {
  // Each marker has its own bit, which makes the sum an index from 0 to 7 into the rows.
  const std::int32_t pattern = (HasPlayerStratagemAt(frame.base) ? 1 : 0) |
                               (HasPlayerTalksAt(frame.base, kplate::kMarkerBTalks) ? 2 : 0) |
                               (HasPlayerTalksAt(frame.base, kplate::kMarkerCTalks) ? 4 : 0);
  const KyotenMarkerRow& row = kKyotenMarkerRows[pattern];
  std::int32_t last = 0;
  const struct {
    std::int32_t element;
    std::int32_t x;
    std::int32_t lift;
  } markers[] = {
      {kplate::kMarkerA, row.a, 0}, {kplate::kMarkerB, row.b, 2}, {kplate::kMarkerC, row.c, 0}};
  for (const auto& marker : markers) {
    if (marker.x < 0) continue;
    ShowImage(marker.element, kKyotenPlateLayout[marker.element].image);
    // The offsets in the table count from the plate's left edge and include the crest's 24, which
    // x already covers, so 24 is taken off once. Without a name, x is 24 and marker A stands at
    // 24.
    Place(marker.element, CPoint(frame.x + shift + marker.x - 24, marker.lift));
    last = std::max(last, shift + marker.x - 24 + kKyotenMarkerWidth);
  }
  // Given to Background() as extraWidth. For A and B without a shift, last is 74 - 24 + 50 = 100
  // and the result 124, just where B's 50 pixels end. Without markers it is 24, the crest alone.
  return 24 + last;
}

void CKyotenPlate::Background(Frame& frame, std::int32_t extraWidth, std::int32_t height) {
  // Both x and extraWidth include the crest's 24, so one of them is taken off: x = 100 with 108
  // gives 184.
  const std::int32_t width = std::max(frame.x, 0) + extraWidth - 24;
  Show(kplate::kBackground);
  // When a section has moved x below 24, the layout's own width is the minimum.
  Resize(kplate::kBackground, std::max(width, extraWidth), height);
}

void CKyotenPlate::SelectionFrame(Frame& frame) {
  // Set even when no choice is running, so that Tint() does not run this a second time after
  // HoverFrame() did.
  frame.selectionDone = true;
  const PlateClanChoice& choice = frame.manager.ClanChoice();
  if (!choice.selecting) return;
  // While a clan is being chosen these frames go from every base plate, chosen or not. This must
  // therefore run after Ring() and Highlight(), which show them.
  for (const std::int32_t frameElement :
       {kplate::kCandidateFrame, kplate::kMarkedFrame, kplate::kStrongFrame, kplate::kRing})
    Hide(frameElement);
  const CSeiryoku* clan = TargetClan();
  // In base mode just the chosen base is framed. Otherwise the crest numbers are compared, so each
  // base whose clan has the chosen clan's crest is framed; a crest of -1 matches nothing.
  const bool chosen = choice.mode == PlateClanChoice::kBaseMode
                          ? choice.base == &frame.base
                          : choice.clan != nullptr && clan != nullptr &&
                                choice.clan->GetKamon() != -1 &&
                                choice.clan->GetKamon() == clan->GetKamon();
  if (!chosen) return;
  Show(kplate::kMarkedFrame);
  Place(kplate::kMarkedFrame, CPoint(-kSelectionFrameOut, -kSelectionFrameOut));
  Resize(kplate::kMarkedFrame, kCrestSide + 2 * kSelectionFrameOut,
         kCrestSide + 2 * kSelectionFrameOut);
}

void CKyotenPlate::HoverFrame(Frame& frame) {
  // The selection comes first and does not depend on the mouse, so it must run before the return
  // for plates that are not hovered.
  if (!frame.selectionDone) SelectionFrame(frame);
  if (frame.manager.Host().HoveredObject() != &frame.base) return;
  const draw_element* background = Element(kplate::kBackground);
  Show(kplate::kHoverFrame);
  // The size is taken from the background element as it stands at this moment, 4 pixels wider and
  // 2 higher.
  Resize(kplate::kHoverFrame, background->GetWidth() + 4, background->GetHeight() + 2);
}

void CKyotenPlate::Flagged(Frame&) {
  if (flagged) Show(kplate::kFlaggedMarker);
}

void CKyotenPlate::Tint(Frame& frame) {
  // Layouts without a hover section get their selection frame here. It stands before the return
  // below, so a faded plate gets it too.
  if (!frame.selectionDone) SelectionFrame(frame);
  if (frame.faded) return;
  const PlateClanChoice& choice = frame.manager.ClanChoice();
  // Dimmed in two cases: during target selection for a command when the base is no candidate, or
  // when a clan choice has a table that does not offer this clan.
  const bool dim =
      (frame.manager.Host().IsTargetSelection() && frame.manager.IsCommandActive() && !candidate) ||
      (choice.table != nullptr && !choice.Offers(TargetClan()));
  const std::uint32_t tint = dim ? kplate::kDimTint : kplate::kPlainTint;
  for (std::int32_t i = 0; i < kplate::kElementCount; ++i) {
    // These elements carry colours of their own: the ring its pulse alpha, the stripe its
    // coalition colour, the glow and the strong frame fixed ones. A tint would wipe them out.
    if (i == kplate::kRing || i == kplate::kHoverGlow || i == kplate::kCoalitionStripe ||
        i == kplate::kStrongFrame || !IsShown(i))
      continue;
    if (frame.manager.Host().HoveredObject() == &frame.base &&
        (i == kplate::kCrest || i == kplate::kCrestFrame))
      continue;
    Element(i)->SetColour(tint);
  }
}
