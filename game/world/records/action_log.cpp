// The posting calls of the action log.
#include "game/world/records/action_log.h"

#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <string>

namespace {

// Turns each posting call into a KoudouLogPost and hands it to the world's log, dated either today
// or by the caller. The public calls differ mainly in the kind bits and in which fields they leave
// null; the shorter ones forward to a fuller one. MakeActionLogPost fills the fields they share,
// then PostToday or PostOn delivers the post. The kind is a bit set, so the quiet bit can be added
// to any of the base kinds below.
constexpr std::uint8_t kActionLogQuiet = KoudouLogEntry::kKindQuiet;
constexpr std::uint8_t kActionLogClanReport = KoudouLogEntry::kKindClanReport;
constexpr std::uint8_t kActionLogDetailedReport =
    KoudouLogEntry::kKindClanReport | KoudouLogEntry::kKindDetail;
constexpr std::uint8_t kActionLogNotice = 0;
constexpr std::int32_t kRelationChangeCategory = 2;

KoudouLogPost MakeActionLogPost(std::uint8_t kind, std::int32_t category, std::int32_t flag,
                                const CSeiryoku* clan, CBushou* subject, const char* title,
                                const MapPoint* point = nullptr) {
  // Fields not assigned below keep the defaults of KoudouLogPost; the relation change relies on
  // this and sets its levels afterwards.
  KoudouLogPost post;
  // Any non-zero flag counts, negative ones included. A clan report of kind 4 becomes 4 | 2 = 6;
  // the cast is needed because the OR yields an int.
  post.kind = flag != 0 ? static_cast<std::uint8_t>(kind | kActionLogQuiet) : kind;
  // Only the low eight bits survive, so categories must stay within 0..255.
  post.category = static_cast<std::uint8_t>(category);
  post.clan = clan;
  post.subject = subject;
  post.title = title;
  // A null point keeps the default place, which marks an entry without one.
  if (point != nullptr) post.point = *point;
  return post;
}

// Without a log the post is dropped silently, and callers get no sign of it.
void PostToday(const char* text, const KoudouLogPost& post) {
  if (CKoudouLog* log = GetKoudouLog(); log != nullptr) log->AddCurrent(text, post);
}

void PostOn(const CGameDate& date, const char* text, const KoudouLogPost& post) {
  if (CKoudouLog* log = GetKoudouLog(); log != nullptr) log->AddDated(date, text, post);
}

}  // namespace

void PostActionLog(std::int32_t category, std::int32_t flag, const char* text,
                   const CSeiryoku* clan) {
  PostToday(text, MakeActionLogPost(kActionLogClanReport, category, flag, clan, nullptr, nullptr));
}

// Same entry as PostActionLog, but tied to no clan.
void PostActionLogText(std::int32_t category, std::int32_t flag, const char* text) {
  PostActionLog(category, flag, text, nullptr);
}

void PostActionLogDated2(const CGameDate& date, std::int32_t category, std::int32_t flag,
                         const char* text, const CSeiryoku* clan) {
  // Subject and title stay null because this kind lacks the detail bit.
  PostOn(date, text,
         MakeActionLogPost(kActionLogClanReport, category, flag, clan, nullptr, nullptr));
}

void PostActionLogDatedText(const CGameDate& date, std::int32_t category, std::int32_t flag,
                            const char* text) {
  PostActionLogDated2(date, category, flag, text, nullptr);
}

// The dated twin of PostActionLogClanDetail: same kind and fields, only the delivery differs, so
// change both together.
void PostActionLogDated(const CGameDate& date, std::int32_t category, std::int32_t flag,
                        const char* text, const CSeiryoku* clan, CBushou* subject,
                        const char* title) {
  PostOn(date, text,
         MakeActionLogPost(kActionLogDetailedReport, category, flag, clan, subject, title));
}

void PostActionLogDetail(std::int32_t category, std::int32_t flag, const char* text,
                         CBushou* subject, const char* title) {
  // The null is the clan; subject and title still go in.
  PostActionLogClanDetail(category, flag, text, nullptr, subject, title);
}

void PostActionLogClanDetail(std::int32_t category, std::int32_t flag, const char* text,
                             const CSeiryoku* clan, CBushou* subject, const char* title) {
  PostToday(text,
            MakeActionLogPost(kActionLogDetailedReport, category, flag, clan, subject, title));
}

void PostActionLogNotice(const MapPoint* point, std::int32_t category, std::int32_t flag,
                         const char* text, const CSeiryoku* clan, const char* title) {
  // The null is the subject officer, which plain notices do not have.
  PostActionLogNoticeDetail(point, category, flag, text, clan, nullptr, title);
}

void PostActionLogNoticeDetail(const MapPoint* point, std::int32_t category, std::int32_t flag,
                               const char* text, const CSeiryoku* clan, CBushou* subject,
                               const char* title) {
  // Unlike the clan reports, a notice passes its point on, and its base kind has no bits set.
  PostToday(text, MakeActionLogPost(kActionLogNotice, category, flag, clan, subject, title, point));
}

void PostActionLogNoticeDated(const CGameDate& date, const MapPoint* point, std::int32_t category,
                              std::int32_t flag, const char* text, const CSeiryoku* clan,
                              CBushou* subject, const char* title) {
  PostOn(date, text,
         MakeActionLogPost(kActionLogNotice, category, flag, clan, subject, title, point));
}

void PostRelationChangeLog(const CGameDate& date, const MapPoint* point, const char* text,
                           const CSeiryoku* clan, const char* line1, const char* line2,
                           const char* line3, std::int32_t levelBefore, std::int32_t levelAfter) {
  // A null first line counts as empty text but does not stop the later ones: null, "B", "C" gives
  // a line feed, B, a line feed, C.
  std::string title = line1 != nullptr ? line1 : "";
  if (line2 != nullptr) {
    (title += '\n') += line2;
    // Nested on purpose of the layout: "A", null, "C" gives just "A", so the third line never
    // moves up into second place.
    if (line3 != nullptr) (title += '\n') += line3;
  }
  // The flag is 0, so a relation change is never quiet. The title must be complete before c_str()
  // is taken and must outlive the PostOn call, since changing or destroying the string invalidates
  // that pointer.
  KoudouLogPost post = MakeActionLogPost(kActionLogNotice, kRelationChangeCategory, 0, clan,
                                         nullptr, title.c_str(), point);
  // Levels are stored as signed bytes, so they must lie within -128..127; -1 is the value of an
  // entry without levels.
  post.levelBefore = static_cast<std::int8_t>(levelBefore);
  post.levelAfter = static_cast<std::int8_t>(levelAfter);
  PostOn(date, text, post);
}

CGameDate& GetYesterdayDate(CGameDate& date) {
  const CWorld* world = GetWorld();
  // Covers both a missing world and a world without a game state. The date goes into the caller's
  // record first, so the subtraction below works on that record and not on the game's clock.
  date.Assign(world != nullptr && world->GetGameState() != nullptr
                  ? world->GetGameState()->GetCurrentDate()
                  : CGameDate{});
  return date.SubtractHours(CGameDate::kHoursPerDay);
}
