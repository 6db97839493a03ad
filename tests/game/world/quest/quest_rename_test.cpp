/*
 * Checks how a rename record becomes the new name of an officer or a base, and when it is refused.
 * The fixture fills one record for an officer and one for a base. Some tests then apply a record
 * by its number, the way that refuses blocked and done records; others hand the record itself to
 * the event scripts' entries, with flags for applying it and for linking a new parent. The results
 * are read from the names, the record's done mark and the growth of the action log, whose size is
 * taken before the call and compared after it.
 */
#include "game/world/quest/quest_rename.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/records/kaimei.h"
#include "game/world/records/koudou_log.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Rename records 3 (officer 170) and 4 (base 100) on the two-clan world.
class QuestRenameTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  QuestRenameTest() {
    officer_ = Serve(170, baseA);
    officer_->SetFamilyName("Old");
    officer_->SetGivenName("Name");
    officerRename_ = world_.World().GetKaimei(3);
    officerRename_->Reset();
    std::strcpy(officerRename_->familyName, "New");
    std::strcpy(officerRename_->givenName, "Given");
    officerRename_->bushou = officer_;
    officerRename_->type = 0;
    officerRename_->mode = 2;
    baseRename_ = world_.World().GetKaimei(4);
    baseRename_->Reset();
    std::strcpy(baseRename_->familyName, "Azuchi");
    std::strcpy(baseRename_->givenName, "Castle");
    baseRename_->kyoten = baseA;
    baseRename_->type = CKaimei::kTypeBase;
  }
  ~QuestRenameTest() override {
    // The records hold plain pointers to the officer and the base. This body runs before the base
    // class is destroyed, so the world still exists while they are cleared.
    officerRename_->Reset();
    baseRename_->Reset();
  }

  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    // Without a log the list is empty, so comparing sizes before and after a call still works.
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr) {
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    }
    return texts;
  }

  fixtures::MessageIdPresentation ui_;
  CBushou* officer_ = nullptr;
  CKaimei* officerRename_ = nullptr;
  CKaimei* baseRename_ = nullptr;
};

TEST_F(QuestRenameTest, AServingOfficerIsRenamedOnceWithAnAnnouncement) {
  const std::size_t logged = LogTexts().size();
  CKaimeiApplier applier;
  EXPECT_TRUE(applier.Apply(3));
  EXPECT_EQ(applier.GetLastApplied(), officerRename_);
  EXPECT_STREQ(officer_->GetFamilyNameText(), "New");
  EXPECT_STREQ(officer_->GetGivenNameText(), "Given");
  EXPECT_TRUE(officerRename_->IsUsed());
  // This has to be an ASSERT: calling back() on an empty list in the next line would be undefined
  // behaviour.
  ASSERT_EQ(LogTexts().size(), logged + 1);
  EXPECT_EQ(LogTexts().back(), "msg 17444");

  // A done record is refused even though its officer is still valid.
  officer_->SetFamilyName("Other");
  EXPECT_FALSE(CKaimeiApplier{}.Apply(3));
  EXPECT_STREQ(officer_->GetFamilyNameText(), "Other");
  EXPECT_EQ(LogTexts().size(), logged + 1);
}

TEST_F(QuestRenameTest, APrisonerIsRenamedWithoutAnAnnouncementAndOnlyHisGivenName) {
  officer_->SetStatus(BushouStatus::Prisoner);
  officerRename_->mode = 1;
  const std::size_t logged = LogTexts().size();
  QuestApplyRename(world_.World(), 3);
  EXPECT_STREQ(officer_->GetFamilyNameText(), "Old");
  EXPECT_STREQ(officer_->GetGivenNameText(), "Given");
  EXPECT_EQ(LogTexts().size(), logged);
}

TEST_F(QuestRenameTest, RefusedRenamesChangeNothing) {
  struct Case {
    const char* name;
    void (*prepare)(CKaimei* officerRename, CBushou* officer);
  };
  const Case cases[] = {
      {"gone officer", [](CKaimei*, CBushou* o) { o->SetStatus(BushouStatus::Gone); }},
      {"blocked record", [](CKaimei* r, CBushou*) { r->blocked = 1; }},
      {"done record", [](CKaimei* r, CBushou*) { r->SetUsed(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both marks and the status are put back before each case, so a refusal has a single cause. No
    // case may rename the officer, so "Old" holds in all three rounds without being set again.
    officerRename_->used = 0;
    officerRename_->blocked = 0;
    officer_->SetStatus(BushouStatus::General);
    c.prepare(officerRename_, officer_);
    EXPECT_FALSE(CKaimeiApplier{}.Apply(3));
    EXPECT_STREQ(officer_->GetFamilyNameText(), "Old");
  }
  EXPECT_FALSE(CKaimeiApplier{}.Apply(-1));
  EXPECT_FALSE(CKaimeiApplier{}.Apply(55));
}

TEST_F(QuestRenameTest, ABaseIsRenamedWhileItStandsAndADestroyedOneIsRefused) {
  world_.SetInactive(baseA);
  EXPECT_FALSE(CKaimeiApplier{}.Apply(4));
  // A refused record stays unused, which is why the same record can succeed once the base stands
  // again.
  EXPECT_FALSE(baseRename_->IsUsed());

  world_.SetActive(baseA);
  EXPECT_TRUE(CKaimeiApplier{}.Apply(4));
  EXPECT_TRUE(baseRename_->IsUsed());
  EXPECT_STREQ(baseA->GetNameText(), "Azuchi");
  EXPECT_STREQ(baseA->GetSuffixText(), "Castle");
  EXPECT_EQ(LogTexts().back(), "msg 17445");
}

// The event scripts' entries: a record asked with apply 0 is only marked applied.
TEST_F(QuestRenameTest, AnEventRenameWithoutApplyOnlyMarksTheRecord) {
  const std::size_t logged = LogTexts().size();
  // The result tells whether a rename took place, not whether the record was handled: with apply
  // false it is false, yet the record is marked done.
  EXPECT_FALSE(CKaimeiApplier{}.ApplyOfficerRename(officerRename_, false, true));
  EXPECT_TRUE(officerRename_->IsUsed());
  EXPECT_STREQ(officer_->GetFamilyNameText(), "Old");
  EXPECT_FALSE(CKaimeiApplier{}.ApplyBaseRename(baseRename_, false));
  EXPECT_TRUE(baseRename_->IsUsed());
  EXPECT_STRNE(baseA->GetNameText(), "Azuchi");
  EXPECT_EQ(LogTexts().size(), logged);
}

TEST_F(QuestRenameTest, AnEventRenameOfBothPartsLeavesTheParentWithoutTheRelationFlag) {
  CBushou* parent = Serve(171, baseA);
  officerRename_->type = CKaimei::kTypeNewParent;
  officerRename_->partner = parent;
  const std::size_t logged = LogTexts().size();
  EXPECT_TRUE(CKaimeiApplier{}.ApplyOfficerRename(officerRename_, true, false));
  EXPECT_STREQ(officer_->GetFamilyNameText(), "New");
  EXPECT_STREQ(officer_->GetGivenNameText(), "Given");
  // The record names a partner and has the new-parent type, but the link is made only when the
  // last argument is true, as the second call shows.
  EXPECT_EQ(officer_->adoptiveParent, nullptr);
  // Unannounced.
  EXPECT_EQ(LogTexts().size(), logged);
  officerRename_->used = 0;
  EXPECT_TRUE(CKaimeiApplier{}.ApplyOfficerRename(officerRename_, true, true));
  EXPECT_EQ(officer_->adoptiveParent, parent);
}

TEST_F(QuestRenameTest, AnEventBaseRenameNamesTheBasesMapNode) {
  baseA->SetNodeIndex(12);
  EXPECT_TRUE(CKaimeiApplier{}.ApplyBaseRename(baseRename_, true));
  EXPECT_STREQ(baseA->GetNameText(), "Azuchi");
  EXPECT_STREQ(baseA->GetSuffixText(), "Castle");
  const CMapNode* node = world_.World().GetMapNode(baseA->GetNodeIndex());
  ASSERT_NE(node, nullptr);
  // The map node takes the first part of the name alone; the suffix "Castle" stays with the base.
  EXPECT_STREQ(node->name, "Azuchi");
}

}  // namespace
