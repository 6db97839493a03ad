// Test doubles of the message layer's seams: entity records of every kind with a name and a
// validity flag, the resolver that reads them, a column source with a base table of 68 and
// a clan table of 64 columns, and a temporary program folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/resource/get_msg.h"
#include "game/resource/msg_column_source.h"

struct MsgTestEntityData {
  std::string name;
  bool valid = true;
};

// A record of one kind; distinct types, so that GetMsg maps each to its kind.
template <MsgArgKind K>
struct MsgTestEntity {
  MsgTestEntityData data;
};

template <MsgArgKind K>
struct MsgArgTraits<MsgTestEntity<K>> {
  static constexpr MsgArgKind kKind = K;
};

using MsgTestOfficer = MsgTestEntity<MsgArgKind::Officer>;
using MsgTestBase = MsgTestEntity<MsgArgKind::Base>;
using MsgTestMapObject = MsgTestEntity<MsgArgKind::MapObject>;
using MsgTestClan = MsgTestEntity<MsgArgKind::Clan>;
using MsgTestUnit = MsgTestEntity<MsgArgKind::Unit>;
using MsgTestCoalition = MsgTestEntity<MsgArgKind::Coalition>;

// Every MsgTestEntity begins with its data, so an entity pointer is also a pointer to it.
class MsgTestResolver final : public IMsgArgResolver {
 public:
  bool IsValid(MsgArgKind, const void* entity) const override {
    return static_cast<const MsgTestEntityData*>(entity)->valid;
  }
  std::string_view GetName(MsgArgKind kind, const void* entity) const override {
    // A lord shows with a mark, so that tests see the lord slot was used.
    const std::string& name = static_cast<const MsgTestEntityData*>(entity)->name;
    if (kind != MsgArgKind::Lord) return name;
    lordName_ = "Lord " + name;
    return lordName_;
  }

 private:
  static thread_local std::string lordName_;
};
inline thread_local std::string MsgTestResolver::lordName_;

// Base columns 0..67 and clan columns 0..63: text "<name>#<column>", value column * 10.
class MsgTestColumns final : public IMsgColumnSource {
 public:
  std::optional<std::int32_t> GetColumnValue(MsgArgKind kind, const void*,
                                             std::int32_t column) const override {
    if (column < 0 || column >= TableSize(kind)) return std::nullopt;
    return column * 10;
  }
  std::optional<std::string_view> GetColumnText(MsgArgKind kind, const void* entity,
                                                std::int32_t column) const override {
    if (column < 0 || column >= TableSize(kind)) return std::nullopt;
    text_ = static_cast<const MsgTestEntityData*>(entity)->name + "#" + std::to_string(column);
    return text_;
  }

 private:
  static std::int32_t TableSize(MsgArgKind kind) {
    return kind == MsgArgKind::Base ? 68 : kind == MsgArgKind::Clan ? 64 : 0;
  }
  static thread_local std::string text_;
};
inline thread_local std::string MsgTestColumns::text_;

// Installs the resolver and column source, gives each test an empty program folder, and
// leaves the message data, slots and seams empty afterwards.
class MsgTestBaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousResolver_ = SetMsgArgResolver(&resolver_);
    previousColumns_ = SetMsgColumnSource(&columns_);
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("msg_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ResetMsgArgs();
  }
  void TearDown() override {
    CMsgData::Instance().Clear();
    ResetMsgArgs();
    SetMsgColumnSource(previousColumns_);
    SetMsgArgResolver(previousResolver_);
    std::filesystem::remove_all(folder_);
  }
  std::string Folder() const { return folder_.string(); }

  MsgTestResolver resolver_;
  MsgTestColumns columns_;
  std::filesystem::path folder_;

 private:
  const IMsgArgResolver* previousResolver_ = nullptr;
  const IMsgColumnSource* previousColumns_ = nullptr;
};
