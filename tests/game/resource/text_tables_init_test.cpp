// Texts of the built-in tables read by static initialisers of this file; the table test
// checks what they saw. Constant tables are filled before any dynamic initialiser runs, so
// the order in which files are initialised does not matter.
#include <string>

#include "game/resource/label_tables.h"
#include "game/resource/text_tables.h"

namespace {

const std::string kLabelReadAtStartUp = GetLabelText(74);
const std::string kGradeReadAtStartUp = GetGradeLetter(5);
// A constant-initialised pointer, the form a static label record takes.
constinit const char* const kSettingLabelAtStartUp = GetSettingLabel(4);

}  // namespace

std::string TextTablesLabelReadAtStartUp() { return kLabelReadAtStartUp; }
std::string TextTablesGradeReadAtStartUp() { return kGradeReadAtStartUp; }
const char* TextTablesSettingLabelAtStartUp() { return kSettingLabelAtStartUp; }
