// The layouts of the castle site, special building, tribe, fortification, roadwork and
// district pages equal their transcriptions (one CSV a page, under this folder) field by
// field: the frame, every label's rectangle and record, every gauge's rectangle and every
// picture's rectangle and image.
#include <gtest/gtest.h>

#include "game/screens/view/info/info_page_kukaku.h"
#include "game/screens/view/info/info_page_shisetsu.h"
#include "game/screens/view/info/info_page_works.h"
#include "tests/game/screens/view/info/info_page_csv.h"

namespace {

constexpr const char* kChikujouPageCsv =
#include "tests/game/screens/view/info/info_page_chikujou.csv"
    ;
constexpr const char* kShisetsuPageCsv =
#include "tests/game/screens/view/info/info_page_shisetsu.csv"
    ;
constexpr const char* kKokujinPageCsv =
#include "tests/game/screens/view/info/info_page_kokujin.csv"
    ;
constexpr const char* kYoushoPageCsv =
#include "tests/game/screens/view/info/info_page_yousho.csv"
    ;
constexpr const char* kKaidouPageCsv =
#include "tests/game/screens/view/info/info_page_kaidou.csv"
    ;
constexpr const char* kKukakuPageCsv =
#include "tests/game/screens/view/info/info_page_kukaku.csv"
    ;

TEST(BuildingPageLayouts, EqualTheirTranscriptions) {
  struct Page {
    const char* name;
    const InfoPageLayout& layout;
    const char* csv;
  };
  const Page pages[] = {
      {"castle site", chikujou_page::kPage, kChikujouPageCsv},
      {"special building", shisetsu_page::kPage, kShisetsuPageCsv},
      {"tribe", kokujin_page::kPage, kKokujinPageCsv},
      {"fortification", yousho_page::kPage, kYoushoPageCsv},
      {"roadwork", kaidou_page::kPage, kKaidouPageCsv},
      {"district", kukaku_page::kPage, kKukakuPageCsv},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    info_test::ExpectLayoutMatchesTranscription(page.layout, page.csv);
    info_test::ExpectAltBarsMatch(page.layout, page.csv);
  }
}

}  // namespace
