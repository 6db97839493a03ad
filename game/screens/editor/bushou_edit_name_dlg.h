// The name and biography pages of the officer editor. The name page edits the family and
// given names (the readings pass through as they were); its OK is enabled only while both
// names pass the name check, and hovering a refused OK tells why. The biography page edits
// the biography; its OK is enabled only while every character can be drawn.
#pragma once

#include <cstdint>

#include "game/screens/editor/bushou_edit_page.h"

class CBushouEditInputCtrl;

class CBushouEditNameDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  CBushouEditNameDlg();

  void Initialize() override;
  void Update() override;
  // The four name strings.
  void Commit(CEditBushouData& record) const override;
  void OnButtonEnter(image_button* button) override;
  void OnButtonLeave(image_button* button) override;

  // CheckEditName of the names as typed.
  int32_t CheckNames() const;
  CBushouEditInputCtrl* GetFamilyBox() const { return family_; }
  CBushouEditInputCtrl* GetGivenBox() const { return given_; }

 protected:
  int32_t DefaultGuide() const override;

 private:
  void ShowWrappedDefault();

  CBushouEditInputCtrl* family_ = nullptr;
  CBushouEditInputCtrl* given_ = nullptr;
};

class CBushouEditRetsudenDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  CBushouEditRetsudenDlg();

  void Initialize() override;
  void Update() override;
  void Commit(CEditBushouData& record) const override;
  void OnButtonEnter(image_button* button) override;
  void OnButtonLeave(image_button* button) override;

  CBushouEditInputCtrl* GetBox() const { return box_; }

 protected:
  int32_t DefaultGuide() const override;

 private:
  CBushouEditInputCtrl* box_ = nullptr;
};
