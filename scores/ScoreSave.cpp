// Reading and saving the score file through the player's files: the table's first bytes, read
// without waiting, saved under the file's lock and merged with what other games saved.
#include "scores/ScoreSave.h"

#include <algorithm>

namespace zoks {

bool ReadScoreRecords(const FilePlace& file, ScoreRecords& records, std::string& why) {
  records.fill(0);
  ReadForm form;
  form.maxBytes = records.size();
  form.createWhenMissing = true;  // first run: made empty, and so until the first save
  const FileBytes read = ReadWholeFile(file, form);
  if (read.got != Got::Bytes) {
    why = read.why;
    return false;
  }
  std::copy(read.bytes.begin(), read.bytes.end(), records.begin());
  return true;
}

bool ScoreFileTakesSaves(const FilePlace& file, std::string& why) {
  return FileTakesSaves(file, why);
}

bool SaveScoreRecords(const FilePlace& file, const ScoreRecords& loaded, const ScoreRecords& mine,
                      std::string& why, const ScoreSaveLimits& limits) {
  SaveForm form;
  form.headBytes = kScoreTableBytes;
  form.inPlaceWhenStuck = true;
  form.lockSeconds = limits.lockSeconds;
  form.staleSeconds = limits.staleSeconds;
  const auto merge = [&](const std::string& now) {
    ScoreRecords current{};
    std::copy(now.begin(), now.end(), current.begin());
    const ScoreRecords table = MergeTables(loaded, mine, current);
    return std::optional<std::string>(std::string(table.begin(), table.end()));
  };
  return UpdateFile(file, merge, why, form);
}

}  // namespace zoks
