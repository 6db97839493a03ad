// The command table's rows.
#include "game/screens/strategy/strategy_command_table.h"

#include <algorithm>
#include <iterator>

#include "game/screens/command/panels/chikujou_cmd_ctrl.h"
#include "game/screens/command/panels/chousa_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_dissolve_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_new_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_reform_cmd_ctrl.h"
#include "game/screens/command/panels/corps/headquarters_cmd_ctrl.h"
#include "game/screens/command/panels/corps/inin_cmd_ctrl.h"
#include "game/screens/command/panels/corps/kouryaku_cmd_ctrl.h"
#include "game/screens/command/panels/corps/yobiyose_cmd_ctrl.h"
#include "game/screens/command/panels/corps/yusou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/diplomacy_request_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/koushou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/okurimono_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/rengou_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/teisen_mediation_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/truce_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/yakushoku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaidou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kakuchou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/seisaku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/tekkyo_cmd_ctrl.h"
#include "game/screens/command/panels/kahou_grant_cmd_ctrl.h"
#include "game/screens/command/panels/marriage_cmd_ctrl.h"
#include "game/screens/command/panels/military/gundan_shiji_cmd_ctrl.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/panels/military/rengou_shiji_cmd_ctrl.h"
#include "game/screens/command/panels/patrol_cmd_ctrl.h"
#include "game/screens/command/panels/personnel/joushu_cmd_ctrl.h"
#include "game/screens/command/panels/personnel/post_tokusei_cmd_ctrl.h"
#include "game/screens/command/panels/personnel/tsuihou_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/kaijuu_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/mitsudan_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/naitsuu_cmd_ctrl.h"
#include "game/screens/command/panels/stratagem/torikomi_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/idou_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/ronin_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/command/panels/succession_cmd_ctrl.h"
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"
#include "game/screens/strategy/map_view_cmd_ctrl.h"

namespace {

// Gives every panel class a plain function of one shared signature, since C++ has no pointer to a
// constructor and the rows need something they can store. A row keeps the address of one
// instantiation, for example ConstructCommandPanel<CStrategyIdouCmdCtrl>, and a caller holding
// only a command number can then build that class without naming it. The instantiation needs the
// complete class, which is why the panel headers are included above.
template <class Panel>
CStrategyCmdCtrl* ConstructCommandPanel(widget* parent) {
  // The panel comes back as a CStrategyCmdCtrl pointer, so a class used here has to derive
  // publicly from it and accept a widget pointer in its constructor; otherwise its row does not
  // compile. Each call allocates a fresh panel and nothing is cached between calls.
  return new Panel(parent);
}

// The position of a row matters: CStrategyScreen registers its panels by walking this table from
// the top, so moving a row changes the build order. A new command goes into kStrategyCommandOrder
// at the same place, and the order numbers after it shift by one. For example, the third row
// carries 3 and belongs to kStrategyCommandOrder[2], command 12. The help text column takes the id
// the panel publishes: a text constant, its type id, or the value for none. One panel namespace
// may serve several rows, as truce_panel does for 43 and 45, so a row is identified by its command
// number.
constexpr StrategyCommandRow kStrategyCommandRows[] = {
    {1, map_view_cmd::kCommand, map_view_cmd::kNoHelpText,
     &ConstructCommandPanel<CStrategyMapViewCmdCtrl>},
    {2, kaihatsu_panel::kCommand, kaihatsu_panel::kHelpText,
     &ConstructCommandPanel<CStrategyKaihatsuCmdCtrl>},
    {3, seisaku_panel::kCommand, seisaku_panel::kHelpText,
     &ConstructCommandPanel<CStrategySeisakuCmdCtrl>},
    {4, shuufuku_panel::kCommand, shuufuku_panel::kTypeId,
     &ConstructCommandPanel<CStrategyShuufukuCmdCtrl>},
    {5, kenchiku_panel::kCommand, kenchiku_panel::kHelpText,
     &ConstructCommandPanel<CStrategyKenchikuCmdCtrl>},
    {6, chikujou_panel::kCommand, chikujou_panel::kTypeId,
     &ConstructCommandPanel<CStrategyChikujouCmdCtrl>},
    {7, kaidou_panel::kCommand, kaidou_panel::kNoHelpText,
     &ConstructCommandPanel<CStrategyKaidouCmdCtrl>},
    {8, setsuei_panel::kCommand, -1, &ConstructCommandPanel<CStrategySetsueiCmdCtrl>},
    {9, tekkyo_panel::kCommand, tekkyo_panel::kHelpText,
     &ConstructCommandPanel<CStrategyTekkyoCmdCtrl>},
    {10, patrol_panel::kTexts.command, patrol_panel::kTexts.typeId,
     &ConstructCommandPanel<CStrategyPatrolCmdCtrl>},
    {11, chousa_panel::kTexts.command, chousa_panel::kTexts.typeId,
     &ConstructCommandPanel<CStrategyChousaCmdCtrl>},
    {12, baibai_panel::kCommand, baibai_panel::kTypeId,
     &ConstructCommandPanel<CStrategyBaibaiCmdCtrl>},
    {13, kakuchou_panel::kCommand, kakuchou_panel::kHelpText,
     &ConstructCommandPanel<CStrategyKakuchouCmdCtrl>},
    {14, henkou_panel::kCommand, henkou_panel::kTypeId,
     &ConstructCommandPanel<CStrategyHenkouCmdCtrl>},
    {15, kaishuu::kCommand, kaishuu_panel::kHelpText,
     &ConstructCommandPanel<CStrategyKaishuuCmdCtrl>},
    {16, gundan_new_panel::kCommand, gundan_new_panel::kWindowId,
     &ConstructCommandPanel<CStrategyGundanNewCmdCtrl>},
    {17, gundan_dissolve_panel::kCommand, gundan_dissolve_panel::kTypeId,
     &ConstructCommandPanel<CStrategyGundanDissolveCmdCtrl>},
    {18, gundan_reform_panel::kCommand, gundan_reform_panel::kTypeId,
     &ConstructCommandPanel<CStrategyGundanReformCmdCtrl>},
    {19, headquarters_panel::kCommand, headquarters_panel::kTypeId,
     &ConstructCommandPanel<CStrategyHeadquartersCmdCtrl>},
    {20, kouryaku_panel::kCommand, kouryaku_panel::kHelpText,
     &ConstructCommandPanel<CStrategyKouryakuCmdCtrl>},
    {21, yusou_panel::kCommand, yusou_panel::kHelpText,
     &ConstructCommandPanel<CStrategyYusouCmdCtrl>},
    {22, inin_panel::kCommand, inin_panel::kTypeId, &ConstructCommandPanel<CStrategyIninCmdCtrl>},
    {23, kaijuu_panel::kCommand, kaijuu_panel::kTypeId,
     &ConstructCommandPanel<CStrategyKaijuuCmdCtrl>},
    {24, torikomi_panel::kCommand, torikomi_panel::kTypeId,
     &ConstructCommandPanel<CStrategyTorikomiCmdCtrl>},
    {25, mitsudan_panel::kCommand, mitsudan_panel::kTypeId,
     &ConstructCommandPanel<CStrategyMitsudanCmdCtrl>},
    {26, naitsuu_panel::kCommand, naitsuu_panel::kTypeId,
     &ConstructCommandPanel<CStrategyNaitsuuCmdCtrl>},
    {27, idou_panel::kCommand, idou_panel::kTypeId, &ConstructCommandPanel<CStrategyIdouCmdCtrl>},
    {28, yobiyose_panel::kCommand, yobiyose_panel::kHelpText,
     &ConstructCommandPanel<CStrategyYobiyoseCmdCtrl>},
    {29, joushu_panel::kCommand, joushu_panel::kHelpText,
     &ConstructCommandPanel<CStrategyJoushuCmdCtrl>},
    {30, tokusei_cmd::kCommand, tokusei_cmd::kTypeId,
     &ConstructCommandPanel<CStrategyTokuseiCmdCtrl>},
    {31, kahou_grant_cmd::kCommand, kahou_grant_cmd::kTypeId,
     &ConstructCommandPanel<CStrategyKahouGrantCmdCtrl>},
    {32, marriage_cmd::kCommand, marriage_cmd::kTypeId,
     &ConstructCommandPanel<CStrategyMarriageCmdCtrl>},
    {33, succession_cmd::kCommand, succession_cmd::kTypeId,
     &ConstructCommandPanel<CStrategySuccessionCmdCtrl>},
    {34, tsuihou_cmd::kCommand, tsuihou_cmd::kTypeId,
     &ConstructCommandPanel<CStrategyTsuihouCmdCtrl>},
    {35, ronin_panel::kCommand, ronin_panel::kTypeId,
     &ConstructCommandPanel<CStrategyRoninCmdCtrl>},
    {36, post_cmd::kCommand, tokusei_cmd::kTypeId,
     &ConstructCommandPanel<CStrategyPostTokuseiCmdCtrl>},
    {37, gaikou_yosan_panel::kCommand, gaikou_yosan_panel::kTypeId,
     &ConstructCommandPanel<CStrategyGaikouYosanCmdCtrl>},
    {38, koushou_panel::kCommand, koushou_panel::kHelpText,
     &ConstructCommandPanel<CStrategyKoushouCmdCtrl>},
    {39, okurimono_panel::kCommand, okurimono_panel::kTypeId,
     &ConstructCommandPanel<CStrategyOkurimonoCmdCtrl>},
    {40, rengou_panel::kCommand, rengou_panel::kHelpText,
     &ConstructCommandPanel<CStrategyRengouCmdCtrl>},
    {41, choutei_panel::kCommand, choutei_panel::kHelpText,
     &ConstructCommandPanel<CStrategyChouteiCmdCtrl>},
    {42, yakushoku_panel::kCommand, yakushoku_panel::kTypeId,
     &ConstructCommandPanel<CStrategyYakushokuCmdCtrl>},
    {43, truce_panel::kTruceCommand, truce_panel::kNoHelpText,
     &ConstructCommandPanel<CStrategyTeisenTruceCmdCtrl>},
    {44, diplomacy_request_panel::kCommand, diplomacy_request_panel::kNoHelpText,
     &ConstructCommandPanel<CStrategyDiplomacyRequestCmdCtrl>},
    {45, truce_panel::kWakaiCommand, truce_panel::kNoHelpText,
     &ConstructCommandPanel<CStrategyWakaiCmdCtrl>},
    {46, teisen_mediation_panel::kCommand, teisen_mediation_panel::kNoHelpText,
     &ConstructCommandPanel<CStrategyTeisenCmdCtrl>},
    {47, gungi_panel::kCommand, -1, &ConstructCommandPanel<CStrategyGungiCmdCtrl>},
    {48, kCommandShijiAttack, -1, &ConstructCommandPanel<CStrategyGundanShijiKouryakuCmdCtrl>},
    {49, kCommandShijiSupport, -1, &ConstructCommandPanel<CStrategyGundanShijiShienCmdCtrl>},
    {50, kCommandShijiDefence, -1, &ConstructCommandPanel<CStrategyGundanShijiBoueiCmdCtrl>},
    {51, rengou_shiji_panel::kCommand, -1, &ConstructCommandPanel<CStrategyRengouShijiCmdCtrl>},
};

}  // namespace

// Compares only the two lengths, 51 and 51, at compile time. A command added to
// kStrategyCommandOrder without a row, or a row added without its command, stops the build. Two
// swapped rows, a wrong order number or a repeated command would still pass, so these need
// checking by hand when the table is edited.
static_assert(std::size(kStrategyCommandRows) == kStrategyCommandOrder.size(),
              "every command of the build order has its row");

// The span points straight at the constant array, which lives as long as the program, so a caller
// may keep the span or a pointer to a row without copying. The rows cannot be changed through it.
std::span<const StrategyCommandRow> StrategyCommandRows() { return kStrategyCommandRows; }

// Searches by command number, not by position. The numbers cannot serve as an index because they
// follow the build order and have gaps: kStrategyCommandOrder puts 12 third, and 1 and 3 do not
// occur in it. The row returned belongs to the table, so the caller must not free it.
const StrategyCommandRow* FindStrategyCommandRow(std::int32_t command) {
  // On an array std::begin gives a plain pointer, so the match can be returned as it is. The first
  // match wins, so command numbers have to be unique: a second row with the same number would not
  // be found here, though RegisterCommandPanels would still build its panel.
  const auto* row =
      std::find_if(std::begin(kStrategyCommandRows), std::end(kStrategyCommandRows),
                   [command](const StrategyCommandRow& r) { return r.command == command; });
  // Without a match find_if gives the address one past the last row, which must not be read;
  // callers get null instead.
  return row != std::end(kStrategyCommandRows) ? row : nullptr;
}

// Makes one panel on demand, where RegisterCommandPanels walks the whole table. The new panel is
// neither registered nor remembered here, so two calls with the same command give two panels, and
// the caller has to pass the result on itself.
CStrategyCmdCtrl* CreateStrategyCommandPanel(std::int32_t command, widget* parent) {
  const StrategyCommandRow* row = FindStrategyCommandRow(command);
  // For a command without a row, such as 18, no constructor runs and the caller gets null, so it
  // has to test the result before using it.
  return row != nullptr ? row->construct(parent) : nullptr;
}
