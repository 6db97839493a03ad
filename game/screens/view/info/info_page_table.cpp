// The information pages by slot. A page family adds its rows here; the slots of pages that
// have no code yet stay without a row.
#include "game/screens/view/info/info_page_table.h"

#include "game/screens/view/info/info_page_kyoten_naisei.h"

namespace {

constexpr InfoPageRow kInfoPageRows[] = {
    {InfoPageSlot::kKyotenNaisei, &MakeInfoPage<CInfoPageKyotenNaisei>},
};

}  // namespace

std::span<const InfoPageRow> InfoPageRows() { return kInfoPageRows; }
