// What the information lists' buttons open: the details dialog over a list's records and the
// trait sort settings dialog, both modal. The screens that hold those dialogs install their
// answers when they arrive; until then, and in tests, a recorder answers: it writes each
// request into its journal and runs the hook a test gives it (a test can change the trait
// choices there as the settings dialog would).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IInfoListDialogs {
 public:
  // CDetailsInfoDlg (mode, flag) on the records, shown from the list's scroll offset with the
  // start flag, run modally.
  virtual void RunDetailsInfoDialog(int32_t mode, int32_t flag, const std::vector<void*>& records,
                                    int32_t scrollOffset, int32_t start) = 0;
  // CTokuseiSortSettingDlg, run modally: it chooses the six trait-column choices.
  virtual void RunTokuseiSortSettingDialog() = 0;

 protected:
  ~IInfoListDialogs() = default;
};

class CInfoListDialogRecorder final : public IInfoListDialogs {
 public:
  void RunDetailsInfoDialog(int32_t mode, int32_t flag, const std::vector<void*>& records,
                            int32_t scrollOffset, int32_t start) override;
  void RunTokuseiSortSettingDialog() override;

  std::vector<std::string> journal;
  // The records of the last details dialog.
  std::vector<void*> details_records;
  // Run inside the dialog's modal time.
  std::function<void()> on_details;
  std::function<void()> on_trait_sort;
};

// Installs the answers (null: the process's recorder); returns the previous ones (null for
// the recorder).
IInfoListDialogs* SetInfoListDialogs(IInfoListDialogs* dialogs);
IInfoListDialogs& GetInfoListDialogs();
CInfoListDialogRecorder& GetInfoListDialogRecorder();
