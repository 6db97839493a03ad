// The information pages the host builds, by slot in its build order, and the table that
// makes them: one row a page class, a factory that makes the page under the host's parent.
// Every slot has its row; the host skips a slot that had none.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CInfoPageBase;
class widget;

enum class InfoPageSlot : std::int32_t {
  kButai,           // army unit page
  kKaisenButai,     // field-battle unit page
  kKyoten,          // own base page
  kKyotenOther,     // foreign base page
  kKyotenNaisei,    // base domestic page
  kGaikouKyoten,    // clan relations base page
  kGaikou,          // clan relations page
  kGundanKankei,    // corps relations page
  kGundan,          // corps page
  kKaoTarget,       // first commander portrait card (the target corps)
  kKaoAssist,       // second commander portrait card (the assisted corps)
  kKyotenName,      // base name page
  kKukakuKenchiku,  // construction page
  kShisetsu,        // special building page
  kKokujin,         // tribe page
  kChikujou,        // castle site page
  kKukaku,          // district page
  kYousho,          // fortification page
  kKaidou,          // roadwork page
  kKaishuu,         // renovation page
  kKyotenBushou,    // garrison page
  kCount,
};

inline constexpr std::size_t kInfoPageSlotCount = std::size_t(InfoPageSlot::kCount);

// The pages built so far, by slot (null: not built), so that a page can link to one built
// before it (the portrait cards to the corps relations page and to each other).
using InfoPageArray = std::array<CInfoPageBase*, kInfoPageSlotCount>;

// Makes the page as a child of the parent.
using InfoPageFactory = CInfoPageBase* (*)(widget* parent, const InfoPageArray& built);

struct InfoPageRow {
  InfoPageSlot slot;
  InfoPageFactory make;
};

// The rows of the pages that exist (info_page_table.cpp).
std::span<const InfoPageRow> InfoPageRows();

// A factory for a page class whose constructor takes only the parent.
template <class Page>
CInfoPageBase* MakeInfoPage(widget* parent, const InfoPageArray&) {
  return new Page(parent);
}
