// The player files on Windows (built into zoks_tests.exe, run under Wine):
// saves one after another and at once into one file, bytes kept exactly as
// given, folders made under drive letters, long and Unicode paths, a table
// another game holds locked, a read-only file, a file another program holds
// open, the player's folder, and the program's own place.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>

#include "platform/PlayerFiles.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

// Every byte value, then the line ends text mode would change (LF, CR LF) and
// Ctrl+Z, where text mode's reading stops.
std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes + "\n\r\n\x1a" + "after";
}

// The names of a folder's entries. A saved file has its lock beside it (NAME.lock), and never a
// temporary file once the save is done.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

DWORD Attributes(const fs::path& path) {
  return GetFileAttributesW(path.c_str());
}

// A handle of another program's on the file, closed when it goes.
class Holder {
 public:
  Holder(const fs::path& path, DWORD share)
      : h_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Holder() {
    if (ok()) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

class WindowsFiles : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return scratch_.Path() / name; }
  FilePlace Place(const std::string& name) const { return FilePlace(Path(name).string()); }
  std::string Read(const std::string& name) const {
    const FileBytes got = ReadWholeFile(Place(name));
    EXPECT_EQ(got.got, Got::Bytes) << got.why;
    return got.bytes;
  }
  test::ScratchFolder scratch_{"windows-files"};
};

// Each save takes the place of the file the one before it wrote, and the next
// save's change sees what that one wrote: the file named and the file locked
// are found to be the same file, and moving the new file over the old one
// replaces it.
TEST_F(WindowsFiles, EachSaveReplacesTheOneBefore) {
  std::string why;
  ASSERT_TRUE(SaveFile(Place("Score.dat"), "first", why)) << why;
  std::string before = "first";
  for (const std::string next : {"second", "third"}) {
    std::string seen;
    ASSERT_TRUE(UpdateFile(
        Place("Score.dat"),
        [&](const std::string& now) {
          seen = now;
          return std::optional<std::string>(next);
        },
        why))
        << why;
    EXPECT_EQ(seen, before);
    EXPECT_EQ(Read("Score.dat"), next);
    before = next;
  }
  EXPECT_EQ(Names(scratch_.Path()), (std::set<std::string>{"Score.dat", "Score.dat.lock"}))
      << "a temporary file stayed";
}

// Games saving the same file at once: every change is made on what the change
// before it left, none is lost, and no temporary file stays.
TEST_F(WindowsFiles, SavesAtOnceLoseNothing) {
  constexpr int kGames = 4, kSaves = 8;
  std::vector<std::thread> games;
  std::vector<std::string> failures(kGames);
  SaveForm patient;
  patient.lockSeconds = 30;
  for (int g = 0; g < kGames; ++g) {
    games.emplace_back([&, g] {
      for (int s = 0; s < kSaves; ++s) {
        std::string why;
        const std::string line = std::to_string(g) + "-" + std::to_string(s) + "\n";
        if (!UpdateFile(
                Place("shared.txt"),
                [&](const std::string& now) { return std::optional<std::string>(now + line); }, why,
                patient))
          failures[g] += why + "; ";
      }
    });
  }
  for (std::thread& game : games) game.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  std::istringstream lines(Read("shared.txt"));
  std::set<std::string> kept;
  for (std::string line; std::getline(lines, line);) kept.insert(line);
  EXPECT_EQ(kept.size(), size_t{kGames * kSaves});
  EXPECT_EQ(Names(scratch_.Path()), (std::set<std::string>{"shared.txt", "shared.txt.lock"}));
}

// Every byte reaches the disk and comes back as it was given: no line end is
// changed and no Ctrl+Z ends the reading, whether the file is saved whole, its
// head is replaced, or the head is written in place.
TEST_F(WindowsFiles, BytesAreKeptExactly) {
  const std::string bytes = EveryByte();
  std::string why;
  ASSERT_TRUE(SaveFile(Place("whole"), bytes, why)) << why;
  EXPECT_EQ(fs::file_size(Path("whole")), bytes.size());
  EXPECT_EQ(Read("whole"), bytes);

  const std::string head = bytes.substr(0, 70), tail = "\n\x1a\r\ntail";
  test::WriteBytes(Path("table"), test::Bytes(70, 'x'));
  { std::ofstream(Path("table"), std::ios::binary | std::ios::app) << tail; }
  SaveForm form;
  form.headBytes = 70;
  form.inPlaceWhenStuck = true;
  ASSERT_TRUE(SaveFile(Place("table"), head, why, form)) << why;
  EXPECT_EQ(Read("table"), head + tail);

  // Held open by a program that lets nobody delete it: the head goes in place.
  const std::string again = bytes.substr(100, 70);
  {
    const Holder reader(Path("table"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE(SaveFile(Place("table"), again, why, form)) << why;
  }
  EXPECT_EQ(Read("table"), again + tail);
}

struct FolderCase {
  const char* what;
  std::string (*below)(const fs::path& scratch);
};
void PrintTo(const FolderCase& c, std::ostream* out) {
  *out << c.what;
}

class FolderMaker : public ::testing::TestWithParam<FolderCase> {};

// A folder is made with every missing folder above it, from a full path in any
// of the forms Windows takes, never trying to make the drive or the share
// itself; made twice is fine.
TEST_P(FolderMaker, MakesEveryMissingFolder) {
  test::ScratchFolder scratch("folders");
  const std::string folder = GetParam().below(scratch.Path());
  std::string why;
  ASSERT_TRUE(MakeFolder(Utf8Path(folder), why)) << why;
  ASSERT_TRUE(MakeFolder(Utf8Path(folder), why)) << why;
  const std::string file = folder + "\\Score.dat";
  ASSERT_TRUE(SaveFile(FilePlace(file), "table", why)) << why;
  EXPECT_EQ(ReadWholeFile(FilePlace(file)).bytes, "table");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FolderMaker,
    ::testing::Values(
        FolderCase{"a drive letter", [](const fs::path& s) { return s.string() + "\\zoks\\a\\b"; }},
        FolderCase{"forward slashes",
                   [](const fs::path& s) {
                     std::string p = s.string() + "/zoks/a/b";
                     std::replace(p.begin(), p.end(), '\\', '/');
                     return p;
                   }},
        FolderCase{"an extended-length path",
                   [](const fs::path& s) { return "\\\\?\\" + s.string() + "\\zoks\\x"; }},
        FolderCase{"longer than MAX_PATH",
                   [](const fs::path& s) {
                     std::string p = s.string();
                     while (p.size() < 400) p += "\\a-folder-with-a-long-name";
                     return p;
                   }},
        FolderCase{"letters beyond the ANSI code page",
                   [](const fs::path& s) {
                     return s.string() + "\\Zo\xc3\xab \xe2\x98\x83 \xf0\x9d\x84\x9e\\zoks";
                   }}),
    [](const ::testing::TestParamInfo<FolderCase>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A file where a folder should be is named, with its full path, and nothing is
// made past it.
TEST_F(WindowsFiles, AFileInTheFolderPlaceIsNamed) {
  test::WriteBytes(Path("taken"), {1});
  std::string why;
  EXPECT_FALSE(MakeFolder(Path("taken") / "zoks", why));
  EXPECT_NE(why.find(Path("taken").string()), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(Path("taken") / "zoks"));
}

// A Unicode name reaches the system as it is: the file on the disk carries it.
TEST_F(WindowsFiles, UnicodeNamesReachTheDisk) {
  const std::string name = "Zo\xc3\xab \xe2\x98\x83.dat";
  std::string why;
  ASSERT_TRUE(SaveFile(FilePlace(scratch_.Path().string() + "\\" + name), "x", why)) << why;
  EXPECT_NE(Attributes(scratch_.Path() / L"Zo\u00eb \u2603.dat"), INVALID_FILE_ATTRIBUTES);
}

// Another game holding the lock: the file is still read, a save waits and then
// gives up saying so, and the file stays as it was; once the lock is let go the
// save goes through.
TEST_F(WindowsFiles, ALockedFileIsReadAndWaitedFor) {
  std::string why;
  ASSERT_TRUE(SaveFile(Place("Score.dat"), "kept", why)) << why;
  {
    std::string seenByTheWaiter;
    const auto hold = [&](const std::string& now) {
      // While this save holds the lock, another one waits for it and gives up.
      std::string inner;
      SaveForm quick;
      quick.lockSeconds = 0.3;
      EXPECT_FALSE(SaveFile(Place("Score.dat"), "other", inner, quick));
      EXPECT_NE(inner.find("stayed locked"), std::string::npos) << inner;
      seenByTheWaiter = ReadWholeFile(Place("Score.dat")).bytes;
      return std::optional<std::string>(now + " and more");
    };
    ASSERT_TRUE(UpdateFile(Place("Score.dat"), hold, why)) << why;
    EXPECT_EQ(seenByTheWaiter, "kept");
  }
  EXPECT_EQ(Read("Score.dat"), "kept and more");
}

// A file the player made read-only is not written, and saying so names it.
TEST_F(WindowsFiles, AReadOnlyFileIsLeftAsItWas) {
  std::string why;
  ASSERT_TRUE(SaveFile(Place("Score.dat"), "mine", why)) << why;
  ASSERT_TRUE(SetFileAttributesW(Path("Score.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(FileTakesSaves(Place("Score.dat"), why));
  EXPECT_NE(why.find("not writable"), std::string::npos) << why;
  EXPECT_FALSE(SaveFile(Place("Score.dat"), "theirs", why));
  EXPECT_NE(why.find(Path("Score.dat").string()), std::string::npos) << why;
  SetFileAttributesW(Path("Score.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Read("Score.dat"), "mine");
  EXPECT_EQ(Names(scratch_.Path()), (std::set<std::string>{"Score.dat", "Score.dat.lock"}));
}

// A whole-file save into a file another program holds open without letting it
// be replaced fails with a reason, and leaves the file and the folder as they
// were.
TEST_F(WindowsFiles, AFileHeldOpenIsNotTornWhenSavedWhole) {
  std::string why;
  ASSERT_TRUE(SaveFile(Place("zoks.conf"), "old", why)) << why;
  {
    const Holder editor(Path("zoks.conf"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(editor.ok());
    EXPECT_FALSE(SaveFile(Place("zoks.conf"), "new", why));
    EXPECT_NE(why.find("zoks.conf"), std::string::npos) << why;
  }
  EXPECT_EQ(Read("zoks.conf"), "old");
  EXPECT_EQ(Names(scratch_.Path()), (std::set<std::string>{"zoks.conf", "zoks.conf.lock"}));
}

struct AppDataCase {
  const char* what;
  const char* value;  // APPDATA, or null
  const char* want;   // the player's folder, or null for the system's own
};
void PrintTo(const AppDataCase& c, std::ostream* out) {
  *out << c.what;
}

class PlayersFolder : public ::testing::TestWithParam<AppDataCase> {};

// The scores and the settings live in %APPDATA%\zoks; an APPDATA that names no
// full path is passed over for the folder Windows keeps for it.
TEST_P(PlayersFolder, IsZoksInTheRoamingApplicationData) {
  const AppDataCase& c = GetParam();
  const GetEnv env = [&](const char* name) -> const char* {
    return std::string(name) == "APPDATA" ? c.value : nullptr;
  };
  for (const XdgBase base : {XdgBase::Data, XdgBase::Config}) {
    std::string why;
    const std::optional<fs::path> folder = PlayerFolder(base, why, env);
    ASSERT_TRUE(folder) << why;
    if (c.want) {
      EXPECT_EQ(folder->string(), c.want);
    } else {
      EXPECT_TRUE(folder->is_absolute()) << folder->string();
      EXPECT_EQ(folder->filename().string(), "zoks");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Values, PlayersFolder,
                         ::testing::Values(AppDataCase{"a drive",
                                                       "C:\\Users\\Ann\\AppData\\Roaming",
                                                       "C:\\Users\\Ann\\AppData\\Roaming\\zoks"},
                                           AppDataCase{"a share", "\\\\server\\profiles\\ann",
                                                       "\\\\server\\profiles\\ann\\zoks"},
                                           AppDataCase{"unset", nullptr, nullptr},
                                           AppDataCase{"relative", "Roaming", nullptr},
                                           AppDataCase{"a drive alone", "C:", nullptr}),
                         [](const ::testing::TestParamInfo<AppDataCase>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The program finds itself from the system, whatever its command line said.
TEST(ProgramPlace, IsTheRunningProgramsOwnFile) {
  const fs::path self = ProgramPath("not-the-program");
  EXPECT_TRUE(self.is_absolute()) << self.string();
  EXPECT_EQ(self.filename().string(), "zoks_tests.exe");
  EXPECT_TRUE(fs::exists(self));
}

}  // namespace
}  // namespace zoks

#endif  // _WIN32
