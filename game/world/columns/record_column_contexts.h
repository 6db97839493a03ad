// The contexts of the treasure and trait columns: the officer who would receive a treasure in
// the treasure-granting command, and what the clan edit dialog and the officer editor's trait
// pages tell the trait columns. Screens set them before they fill their lists.
#pragma once

#include <cstdint>

class CBushou;
class CTokuseiProfile;

// What the clan edit dialog shows as the acquired value of each trait; the dialog answers it
// while it is open.
class IClanEditTraitValues {
 public:
  virtual std::int32_t GetTokuseiValue(std::int32_t trait) const = 0;

 protected:
  ~IClanEditTraitValues() = default;
};

// The treasure-granting command's receiver; null when none.
const CBushou* KahouColumnReceiver();
void SetKahouColumnReceiver(const CBushou* officer);

struct tokusei_column_context {
  // The clan edit dialog's data while it is open.
  const IClanEditTraitValues* clan_edit_data = nullptr;
  // The officer editor's trait pages: the edited officer's trait profile and the allowance
  // passed to the requirement test.
  const CTokuseiProfile* profile = nullptr;
  std::int32_t allow = 0;
};

tokusei_column_context& TokuseiColumnContext();
void ResetTokuseiColumnContext();
