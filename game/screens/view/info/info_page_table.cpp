// The information pages by slot, one row each.
#include "game/screens/view/info/info_page_table.h"

#include "game/screens/view/info/info_page_butai.h"
#include "game/screens/view/info/info_page_gaikou.h"
#include "game/screens/view/info/info_page_garrison.h"
#include "game/screens/view/info/info_page_kaishuu.h"
#include "game/screens/view/info/info_page_kao.h"
#include "game/screens/view/info/info_page_kukaku.h"
#include "game/screens/view/info/info_page_kukaku_kenchiku.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/screens/view/info/info_page_kyoten_naisei.h"
#include "game/screens/view/info/info_page_kyoten_other.h"
#include "game/screens/view/info/info_page_shisetsu.h"
#include "game/screens/view/info/info_page_works.h"

namespace {

// Pairs each page slot with the factory that makes its page. Most rows use MakeInfoPage, which
// passes on only the parent and ignores the pages built so far; the two portrait cards have
// factories of their own. The rows do not follow the enum throughout: kGundan has slot value 8 but
// stands at index 18, so a row must be identified by its slot field and not by its position.
constexpr InfoPageRow kInfoPageRows[] = {
    {InfoPageSlot::kButai, &MakeInfoPage<CInfoPageButai>},
    {InfoPageSlot::kKaisenButai, &MakeInfoPage<CInfoPageKaisenButai>},
    {InfoPageSlot::kKyoten, &MakeInfoPage<CInfoPageKyoten>},
    {InfoPageSlot::kKyotenOther, &MakeInfoPage<CInfoPageKyotenOther>},
    {InfoPageSlot::kKyotenNaisei, &MakeInfoPage<CInfoPageKyotenNaisei>},
    {InfoPageSlot::kGaikouKyoten, &MakeInfoPage<CInfoPageGaikouKyoten>},
    {InfoPageSlot::kGaikou, &MakeInfoPage<CInfoPageGaikou>},
    {InfoPageSlot::kGundanKankei, &MakeInfoPage<CInfoPageGundanKankei>},
    {InfoPageSlot::kKaoTarget, &MakeKaoTargetCard},
    {InfoPageSlot::kKaoAssist, &MakeKaoAssistCard},
    {InfoPageSlot::kKyotenName, &MakeInfoPage<CInfoPageKyotenName>},
    {InfoPageSlot::kKukakuKenchiku, &MakeInfoPage<CInfoPageKukakuKenchiku>},
    {InfoPageSlot::kShisetsu, &MakeInfoPage<CInfoPageShisetsu>},
    {InfoPageSlot::kKokujin, &MakeInfoPage<CInfoPageKokujin>},
    {InfoPageSlot::kChikujou, &MakeInfoPage<CInfoPageChikujou>},
    {InfoPageSlot::kKukaku, &MakeInfoPage<CInfoPageKukaku>},
    {InfoPageSlot::kYousho, &MakeInfoPage<CInfoPageYousho>},
    {InfoPageSlot::kKaidou, &MakeInfoPage<CInfoPageKaidou>},
    {InfoPageSlot::kGundan, &MakeInfoPage<CInfoPageGundan>},
    {InfoPageSlot::kKaishuu, &MakeInfoPage<CInfoPageKaishuu>},
    {InfoPageSlot::kKyotenBushou, &MakeInfoPage<CInfoPageKyotenBushou>},
};

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and callers
// own nothing. Its length comes from the array, so an added row needs no count changed here.
std::span<const InfoPageRow> InfoPageRows() { return kInfoPageRows; }
