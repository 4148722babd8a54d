// The score table as the game keeps it and as the score file holds it: a record's bytes to an
// entry and back, the one ranking rule, and the merge of this run's entries into a table another
// game saved meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/State.h"

namespace zoks {

// The five records of a score file, as its first kScoreTableBytes bytes.
using ScoreRecords = std::array<uint8_t, kScoreTableBytes>;

// The entry a record holds: its score, and its name exactly as stored (trailing blanks and NUL
// characters included).
HighScoreEntry DecodeRecord(const uint8_t* record);
// The record of an entry: the name cut to kNameChars characters or filled up with blanks.
void EncodeRecord(const HighScoreEntry& entry, uint8_t* record);

// The ranking rule: puts `entry` into `places` (the ranked places, then one overflow place
// last) below every entry that is not smaller, so the oldest of equal scores stays highest;
// the entries below move down a place and the last falls into the overflow place. Gives the
// entry's place (from 0), or -1 when it is not above any of the ranked places (and nothing
// moved).
int RankInto(std::span<HighScoreEntry> places, const HighScoreEntry& entry);
// Puts `entry` into the table below every entry that is not smaller, so the oldest of equal
// scores stays highest; the last entry falls into the overflow entry. Gives the new entry's
// index (1 to kTableEntries), or 0 when the score does not reach the table.
int RankEntry(HighScores& table, const HighScoreEntry& entry);

// What a save writes when another game saved since `loaded` was read: this run's changes are
// made to `now`, the table as the file holds it at the save. The entries of `loaded` that `mine`
// no longer holds (pushed out by this run's entries, or this run's own entry saved earlier under
// the default name and named since; counted as a multiset) are taken out of `now` where it holds
// them, and the entries this run added (those of `mine` that `loaded` does not hold, best first)
// are ranked into it by the ranking rule. No entry of the file is lost but one pushed out of the
// table by a better score, and none is counted twice. When the file holds `loaded` still, the
// result is `mine`.
ScoreRecords MergeTables(const ScoreRecords& loaded, const ScoreRecords& mine,
                         const ScoreRecords& now);

}  // namespace zoks
