// The diplomacy operations that coalition membership, formation and the end of a coalition
// war call on the diplomacy rules (friendship, attitudes, ties between clans, vassalage) and
// on the refresh of related map objects. That subsystem installs the implementation; tests
// install a double. While none is installed every call does nothing and answers false.
#pragma once

#include <cstdint>

class CSeiryoku;

class IRengouDiplomacy {
 public:
  // Recomputes the clan's attitude toward the player.
  virtual void UpdateAttitude(CSeiryoku* clan) = 0;
  // Raises the clan's friendship toward the other to at least floor.
  virtual void RaiseFriendship(CSeiryoku* clan, CSeiryoku* toward, std::int32_t floor) = 0;
  // Changes the clan's friendship toward the other by delta.
  virtual void AddFriendship(CSeiryoku* clan, CSeiryoku* toward, std::int32_t delta) = 0;
  // Ends alliances, marriages and vassal ties between the two clans.
  virtual void DissolveTies(CSeiryoku* a, CSeiryoku* b) = 0;
  // Erases the two clans' dealings with each other and marks their related bases.
  virtual void ClearDealings(CSeiryoku* a, CSeiryoku* b) = 0;
  // Sets the mutual relation value of the two clans.
  virtual void SetMutualRelation(CSeiryoku* a, CSeiryoku* b, std::int32_t value) = 0;
  // Ends a vassal relation in either direction between the two clans.
  virtual void EndVassalage(CSeiryoku* a, CSeiryoku* b) = 0;
  // Marks the bases and units related to the clan for refresh (null: every base).
  virtual void MarkRelatedForRefresh(CSeiryoku* clan) = 0;
  // The clan holds an agreement A with the other.
  virtual bool HasAgreementA(const CSeiryoku* clan, const CSeiryoku* other) = 0;
  // The player's suzerain left a coalition with the player: sound and action-log entry.
  virtual void ReportSuzerainTiesEnded(CSeiryoku* suzerain) = 0;
  // The clan's esteem byte toward the player, and the player's trust value toward the clan.
  virtual void SetEsteemToPlayer(CSeiryoku* clan, std::int32_t value) {
    static_cast<void>(clan);
    static_cast<void>(value);
  }
  virtual void SetPlayerTrust(CSeiryoku* clan, std::int32_t value) {
    static_cast<void>(clan);
    static_cast<void>(value);
  }
  // The loser's AI sends up to count of its strong bases against targets of the winner.
  virtual void StrikeWinner(CSeiryoku* loser, CSeiryoku* winner, std::int32_t count) {
    static_cast<void>(loser);
    static_cast<void>(winner);
    static_cast<void>(count);
  }

 protected:
  ~IRengouDiplomacy() = default;
};

// The installed operations, or null while there are none.
IRengouDiplomacy* GetRengouDiplomacy();
// Installs operations (null removes them); returns the previous ones.
IRengouDiplomacy* SetRengouDiplomacy(IRengouDiplomacy* diplomacy);
