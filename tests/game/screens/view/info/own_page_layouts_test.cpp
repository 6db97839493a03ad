// The layouts of the own base, unit, field-battle unit, foreign base, base name and corps
// relations pages and of the portrait cards equal their transcriptions (one CSV a page,
// under this folder) field by field: the frame, every label's rectangle and record, every
// gauge's rectangle and bar images, every picture's rectangle and image.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/view/info/info_page_butai.h"
#include "game/screens/view/info/info_page_kao.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/screens/view/info/info_page_kyoten_other.h"
#include "tests/game/screens/view/info/info_page_csv.h"

namespace {

constexpr const char* kKyotenPageCsv =
#include "tests/game/screens/view/info/info_page_kyoten.csv"
    ;
constexpr const char* kButaiPageCsv =
#include "tests/game/screens/view/info/info_page_butai.csv"
    ;
constexpr const char* kKaisenButaiPageCsv =
#include "tests/game/screens/view/info/info_page_kaisen_butai.csv"
    ;
constexpr const char* kKyotenOtherPageCsv =
#include "tests/game/screens/view/info/info_page_kyoten_other.csv"
    ;
constexpr const char* kKyotenNamePageCsv =
#include "tests/game/screens/view/info/info_page_kyoten_name.csv"
    ;
constexpr const char* kGundanKankeiPageCsv =
#include "tests/game/screens/view/info/info_page_gundan_kankei.csv"
    ;
constexpr const char* kKaoPageCsv =
#include "tests/game/screens/view/info/info_page_kao.csv"
    ;

TEST(OwnPageLayouts, EqualTheirTranscriptions) {
  struct Page {
    const char* name;
    const InfoPageLayout& layout;
    const char* csv;
  };
  const Page pages[] = {
      {"own base", kyoten_page::kPage, kKyotenPageCsv},
      {"army unit", butai_page::kPage, kButaiPageCsv},
      {"field-battle unit", kaisen_butai_page::kPage, kKaisenButaiPageCsv},
      {"foreign base", kyoten_other_page::kPage, kKyotenOtherPageCsv},
      {"base name", kyoten_name_page::kPage, kKyotenNamePageCsv},
      {"corps relations", gundan_kankei_page::kPage, kGundanKankeiPageCsv},
      {"portrait card", kao_page::kPage, kKaoPageCsv},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    info_test::ExpectLayoutMatchesTranscription(page.layout, page.csv);
    info_test::ExpectAltBarsMatch(page.layout, page.csv);
  }
}

}  // namespace
