// CH07BushouSelectDlg: the full-screen step in which the player picks officers from the
// candidates a rule hands in (officers to execute, to employ, a successor, a new unit's
// officers), on the selection step's frame with the officer list (its details and trait-sort
// buttons) under the cursor. Its variants add the checks of their choice:
//   CEmployOfficerSelectDlg: officers who would refuse the clan are named by the first of
//     them (speech 16505) and deselected, and the guidance warns while one is selected;
//   CSubjectOfficerSelectDlg: the same warning for officers handed over to a corps;
//   CSuccessorSelectDlg: the candidates' successor marks are cleared while it is open;
//   CUnitOfficerSelectDlg: the role marks follow the selection (a lord commands), and the
//     result is the commander followed by the members.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "game/screens/dialogs/select_dlg_base.h"
#include "game/world/sim_presentation.h"

class CBushou;
class CSeiryoku;
class SuccessorMarkScope;

// The officers' list layout every officer choice shows unless its record names another.
inline constexpr int32_t kOfficerChoiceListLayout = 1;

class CH07BushouSelectDlg : public CSelectDlgBase {
 public:
  explicit CH07BushouSelectDlg(const select_dlg_record& record);

  std::vector<CBushou*> GetChosenOfficers() const;

 protected:
  CListCtrlBase* CreateList(const CRect& place) override;
  // The officer card following the list's cursor, 152 x 348.
  CInfoCardBase* CreateSidePage() override;
};

// Officers who refuse employment with the clan are named and deselected on confirm.
class CEmployOfficerSelectDlg final : public CH07BushouSelectDlg {
 public:
  CEmployOfficerSelectDlg(const select_dlg_record& record, const CSeiryoku* clan)
      : CH07BushouSelectDlg(record), clan_(clan) {}
  void OnConfirm() override;
  void UpdateConfirmButton() override;

 private:
  const CSeiryoku* clan_;
};

// Officers handed to a corps: the guidance warns while a selected officer would refuse.
class CSubjectOfficerSelectDlg final : public CH07BushouSelectDlg {
 public:
  CSubjectOfficerSelectDlg(const select_dlg_record& record, const CSeiryoku* clan)
      : CH07BushouSelectDlg(record), clan_(clan) {}
  void UpdateConfirmButton() override;

 private:
  const CSeiryoku* clan_;
};

// The successor of a dead lord: the candidates' bits 6..15 are cleared while it lives.
class CSuccessorSelectDlg final : public CH07BushouSelectDlg {
 public:
  explicit CSuccessorSelectDlg(const select_dlg_record& record);
  ~CSuccessorSelectDlg() override;

 private:
  std::unique_ptr<SuccessorMarkScope> marks_;
};

// A new unit's officers: the role marks follow the selection; the result is the commander
// followed by the members.
class CUnitOfficerSelectDlg final : public CH07BushouSelectDlg {
 public:
  explicit CUnitOfficerSelectDlg(const select_dlg_record& record);
  void OnConfirm() override;
  void RefreshControls() override;
  void UpdateConfirmButton() override;

  // Told the selected officers at each refresh, after the side page.
  void SetObserver(std::function<void(std::span<CBushou* const>)> observer) {
    observer_ = std::move(observer);
  }

 protected:
  // The unit leader card: the commander of the selected officers with their best abilities.
  CInfoCardBase* CreateSidePage() override;

 private:
  std::vector<CBushou*> Candidates() const;
  std::vector<CBushou*> Selected() const;
  std::function<void(std::span<CBushou* const>)> observer_;
};

// The record of an officer choice as the rules ask it.
select_dlg_record MakeOfficerSelectRecord(const OfficerChoiceRequest& request,
                                          std::span<CBushou* const> candidates,
                                          std::span<CBushou* const> preselected);
// Runs the variant's dialog. Nothing to choose (no candidates, or an employment every
// candidate refuses while at least one officer must be chosen) returns at once, unconfirmed.
OfficerChoice RunOfficerSelectDlg(const OfficerChoiceRequest& request,
                                  std::span<CBushou* const> candidates,
                                  std::span<CBushou* const> preselected);
