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

int RankEntry(HighScores& table, const HighScoreEntry& entry) {
  for (int i = 1; i <= kTableEntries; ++i) {
    if (table[static_cast<size_t>(i)].score < entry.score) {
      for (int j = kTableEntries + 1; j > i; --j) {
        table[static_cast<size_t>(j)] = table[static_cast<size_t>(j - 1)];
      }
      table[static_cast<size_t>(i)] = entry;
      return i;
    }
  }
  return 0;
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
  const HighScores old = Decode(loaded);
  std::vector<HighScoreEntry> unmatched(old.begin() + 1, old.begin() + 1 + kTableEntries);
  std::vector<HighScoreEntry> added;
  const HighScores ours = Decode(mine);
  for (int k = 1; k <= kTableEntries; ++k) {
    const HighScoreEntry& entry = ours[static_cast<size_t>(k)];
    const auto found = std::find_if(unmatched.begin(), unmatched.end(),
                                    [&](const HighScoreEntry& e) { return SameEntry(e, entry); });
    if (found != unmatched.end()) {
      unmatched.erase(found);
    } else {
      added.push_back(entry);
    }
  }
  HighScores table = Decode(now);
  for (const HighScoreEntry& entry : added) RankEntry(table, entry);
  return Encode(table);
}

}  // namespace zoks
