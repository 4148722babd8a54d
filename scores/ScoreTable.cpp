// The score table's records, ranking and merge.
#include "scores/ScoreTable.h"

#include <algorithm>
#include <vector>

namespace zoks {

HighScoreEntry DecodeRecord(const uint8_t* record) {
  HighScoreEntry entry;
  entry.score = static_cast<int16_t>(static_cast<uint16_t>(record[0] | (record[1] << 8)));
  entry.name.assign(reinterpret_cast<const char*>(record + 2), kNameChars);
  return entry;
}

void EncodeRecord(const HighScoreEntry& entry, uint8_t* record) {
  const auto score = static_cast<uint16_t>(entry.score);
  record[0] = static_cast<uint8_t>(score & 0xFF);
  record[1] = static_cast<uint8_t>(score >> 8);
  for (size_t i = 0; i < kNameChars; ++i) {
    record[2 + i] = i < entry.name.size() ? static_cast<uint8_t>(entry.name[i]) : uint8_t{' '};
  }
}

int RankInto(std::span<HighScoreEntry> places, const HighScoreEntry& entry) {
  if (places.empty()) return -1;
  for (size_t i = 0; i + 1 < places.size(); ++i) {
    if (places[i].score < entry.score) {
      for (size_t j = places.size() - 1; j > i; --j) places[j] = places[j - 1];
      places[i] = entry;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int RankEntry(HighScores& table, const HighScoreEntry& entry) {
  return RankInto(std::span(table).subspan(1, kTableEntries + 1), entry) + 1;
}

namespace {

HighScores Decode(const ScoreRecords& records) {
  HighScores table{};
  for (int k = 1; k <= kTableEntries; ++k) {
    table[static_cast<size_t>(k)] =
        DecodeRecord(records.data() + kScoreRecordBytes * static_cast<size_t>(k - 1));
  }
  return table;
}

ScoreRecords Encode(const HighScores& table) {
  ScoreRecords records{};
  for (int k = 1; k <= kTableEntries; ++k) {
    EncodeRecord(table[static_cast<size_t>(k)],
                 records.data() + kScoreRecordBytes * static_cast<size_t>(k - 1));
  }
  return records;
}

bool SameEntry(const HighScoreEntry& a, const HighScoreEntry& b) {
  return a.score == b.score && a.name == b.name;
}

}  // namespace

ScoreRecords MergeTables(const ScoreRecords& loaded, const ScoreRecords& mine,
                         const ScoreRecords& now) {
  if (now == loaded) return mine;
  // What this run changed since it read the file: the entries it added, and those it no longer
  // holds (pushed out by its own entries, or its own entry saved earlier under the default name
  // and named since), each counted as a multiset.
  const HighScores old = Decode(loaded);
  std::vector<HighScoreEntry> gone(old.begin() + 1, old.begin() + 1 + kTableEntries);
  std::vector<HighScoreEntry> added;
  const HighScores ours = Decode(mine);
  for (int k = 1; k <= kTableEntries; ++k) {
    const HighScoreEntry& entry = ours[static_cast<size_t>(k)];
    const auto found = std::find_if(gone.begin(), gone.end(),
                                    [&](const HighScoreEntry& e) { return SameEntry(e, entry); });
    if (found != gone.end()) {
      gone.erase(found);
    } else {
      added.push_back(entry);
    }
  }
  // The same changes made to the table as the file holds it now.
  const HighScores current = Decode(now);
  std::vector<HighScoreEntry> kept(current.begin() + 1, current.begin() + 1 + kTableEntries);
  for (const HighScoreEntry& entry : gone) {
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [&](const HighScoreEntry& e) { return SameEntry(e, entry); });
    if (found != kept.end()) kept.erase(found);
  }
  // Each added entry goes last while there is room (the removals may have left some), and is
  // ranked as the board ranks it; the overflow place is then let go.
  std::vector<HighScoreEntry> places = kept;
  for (const HighScoreEntry& entry : added) {
    places.push_back(entry);
    RankInto(places, entry);
    if (places.size() > static_cast<size_t>(kTableEntries)) places.pop_back();
  }
  HighScores table{};
  for (size_t k = 0; k < places.size(); ++k) table[k + 1] = places[k];
  return Encode(table);
}

}  // namespace zoks
