// zoks: the settings, the command line, the choice of PC, and the exit status.
#include <iostream>

#include "app/GameFiles.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/Settings.h"
#include "platform/PlayerFiles.h"
#include "platform/ShownText.h"
#include "platform/Signals.h"
#ifdef ZOKS_HAVE_SDL
#include "app/SdlRun.h"
#include "platform/sdl/SdlSession.h"
#endif

int main(int argc, char** argv) {
  // Before anything can be written to the error stream or read from a file: an early signal then
  // asks the run to end instead of killing it, a closed error stream loses a message only.
  zoks::CatchEndSignals();
  zoks::NameCheck check;
#ifdef ZOKS_HAVE_SDL
  check = [](bool button, std::string_view name) {
    return button ? zoks::KnownButtonName(name) : zoks::KnownKeyName(name);
  };
#endif
  // The settings file first; the command line then wins over it.
  zoks::Options settings;
  std::string why;
  const std::optional<std::filesystem::path> folder =
      zoks::PlayerFolder(zoks::XdgBase::Config, why);
  if (folder) zoks::ReadSettingsFile(*folder / "zoks.conf", settings, std::cerr, check);

  std::string error;
  const std::optional<zoks::Options> options =
      zoks::ParseOptions(argc, argv, error, settings, check);
  if (!options) {
    std::cerr << "zoks: " << zoks::ShownText(error, 4096, false) << "\n" << zoks::UsageText();
    return 2;
  }
  if (options->help) {
    std::cout << zoks::UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << "zoks 1.0.0\n";
    return 0;
  }
  if (options->writeSettings) {
    if (!folder) {
      std::cerr << "zoks: no place for the settings file: " << zoks::ShownText(why, 4096, false)
                << "\n";
      return 1;
    }
    const std::filesystem::path file = *folder / "zoks.conf";
    std::vector<std::string> left;
    if (!zoks::WriteSettingsFile(file, *options, left, error)) {
      std::cerr << "zoks: " << zoks::ShownText(error, 4096, false) << "\n";
      return 1;
    }
    for (const std::string& option : left) {
      std::cerr << "zoks: " << option
                << " belongs to the command line alone; it is not written to the settings file\n";
    }
    std::cout << "zoks: wrote the settings to " << zoks::ShownText(file.string(), 4096) << "\n";
    return 0;
  }
  int status = 0;
  const zoks::FileSurroundings around{zoks::SystemEnv, zoks::ProgramPath(argv[0])};
  const std::optional<zoks::GameFiles> files =
      zoks::SetUpGameFiles(options->dataDir, around, std::cerr, status, [&] {
        const auto from = options->fromFile.find("data");
        return from == options->fromFile.end() ? std::string() : from->second;
      }());
  if (!files) return status;
  if (options->headless) return zoks::RunHeadless(*options, *files, std::cerr);
#ifdef ZOKS_HAVE_SDL
  return zoks::RunSdl(*options, *files);
#else
  std::cerr << "zoks: this build has no window; run it with --headless\n";
  return 1;
#endif
}
