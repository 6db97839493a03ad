// The base domestic page's refresh.
#include "game/screens/view/info/info_page_kyoten_naisei.h"

#include <cstdio>

#include "game/command/domestic/district_candidates.h"
#include "game/ui/controls/element_widgets.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"

namespace {

namespace kn = kyoten_naisei_page;

// One number in a format, for a label (which copies it).
struct NumberText {
  // Room for 15 characters and the terminator, enough for any 32-bit number, whose longest form
  // has 11. The text lives as long as its NumberText, so a temporary serves only within the call
  // it is passed to.
  char text[16];
  NumberText(const char* format, std::int32_t value) {
    std::snprintf(text, sizeof text, format, value);
  }
};

}  // namespace

CInfoPageKyotenNaisei::CInfoPageKyotenNaisei(widget* parent) : CInfoPageBase(parent, kn::kLayout) {}

void CInfoPageKyotenNaisei::Refresh(const CEntityRef& subject) {
  CKyoten* base = subject.GetKyotenRaw();
  if (!IsActiveMapObject(base)) {
    SetHidden(true);
    return;
  }
  const CSeiryoku* clan = base->GetSeiryoku();
  // Without a valid owner the page is neither hidden nor refilled; it keeps its last contents.
  if (!IsValidRecord(clan)) return;

  ShowPicture(kn::kCrest, clan->GetKamonPictureId(0));
  SetLabelText(kn::kName, base->GetNameTwoLines());

  // A development value fills the first bar while its development runs, else the second.
  const auto development = [this](std::int32_t gauge, std::int32_t value, std::int32_t maximum,
                                  bool developing, std::int32_t marker) {
    // The maximum is the same either way, so only the bar changes: 300 of 500 gives (500, 300, 0)
    // while developing and (500, 0, 300) otherwise.
    SetGauge(gauge, maximum, developing ? value : 0, developing ? 0 : value, marker);
  };
  SetLabelText(kn::kCrops, NumberText("%4d", base->GetKokudaka()).text);
  development(kn::kCropsGauge, base->GetKokudaka(), base->GetKokudakaMax(),
              base->TestKaihatsuFlag(0), 0);
  SetLabelText(kn::kCrafts, NumberText("%4d", base->GetShougyou()).text);
  development(kn::kCraftsGauge, base->GetShougyou(), base->GetShougyouMax(),
              base->TestKaihatsuFlag(1), 0);
  SetLabelText(kn::kConscripts, NumberText("%4d", base->GetHeishitsu()).text);
  const std::int32_t maxConscripts = base->GetHeishitsuMax();
  const std::int32_t limit = base->GetEffectiveHeishitsuMax();
  // Marks where the effective limit falls below the maximum: a maximum of 500 with a limit of 300
  // gives 300, and equal values give 0, as for the gauges without a marker. A limit of 0 is passed
  // as 1 to keep it distinct from that 0.
  const std::int32_t marker = maxConscripts != 0 && limit == 0 ? 1
                              : limit < maxConscripts          ? limit
                                                               : 0;
  development(kn::kConscriptsGauge, base->GetHeishitsu(), maxConscripts, base->TestKaihatsuFlag(2),
              marker);

  const std::int32_t built = CountBuiltDistricts(base);
  SetLabelText(kn::kDistricts, NumberText("%d", built).text);
  // Overwrites the texts set above, so it has to come after them; the gauges keep their values.
  if (built == 0)
    for (std::int32_t label : {kn::kDistricts, kn::kCrops, kn::kCrafts, kn::kConscripts})
      SetLabelText(label, "-");

  const std::int32_t soldiers = GetDisplayedSoldiers(base, nullptr);
  char soldierText[24];
  // Pads the number to five places on the left, so 850 becomes two spaces and "850"; longer
  // numbers stay whole.
  std::snprintf(soldierText, sizeof soldierText, "%5s", NumberText("%d", soldiers).text);
  SetLabelText(kn::kSoldiers, soldierText);
  // The label shows the count regardless; the bar is filled only for the player's clan or when the
  // flag is set.
  const bool exact = base->IsPlayerClan() || base->TestFlag(CKyoten::kFlagSoldiersKnown);
  SetGauge(kn::kSoldiersGauge, GetDisplayedMaxSoldiers(base, nullptr), 0, exact ? soldiers : 0, 0);

  SetLabelText(kn::kPopulation, NumberText("%5d", base->GetJinkou()).text);
  const std::int32_t popularity = base->GetTamichuu();
  SetLabelText(kn::kPopularity, NumberText("%3d", popularity).text);
  // The low mark is tested first, so a popularity of 35 takes the low style even where the limit
  // is 30.
  SetLabelStyle(kn::kPopularity, popularity < kn::kLowPopularity ? kn::kLowPopularityStyle
                                 : popularity >= GetEffectivePopularityLimit(base)
                                     ? kn::kAtLimitStyle
                                     : 0);

  const bool unrest = base->TestFlag(kn::kUnrestFlagBit);
  const bool busy = base->GetBusyState() >= kn::kBusyLevel;
  ShowWidget(Picture(kn::kUnrestIcon), unrest);
  ShowWidget(Picture(kn::kBusyIcon), busy);
  ShowWidget(Picture(kn::kUnusedIcon), false);
  // This icon's rectangle overlaps the busy icon's, and the conditions keep the two from showing
  // together. The expansion check is not called at all during unrest or while busy.
  ShowWidget(Picture(kn::kExpandableIcon),
             !unrest && !busy && CanKakuchouKyoten(base, 0, nullptr, false, false));
  UpdateLabels();
}
