// zoks: the command line, the choice of PC, and the exit status.
#include <iostream>

#include "app/GameFiles.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/Run.h"
#ifdef ZOKS_HAVE_SDL
#include "app/SdlRun.h"
#endif

int main(int argc, char** argv) {
  std::string error;
  const std::optional<zoks::Options> options = zoks::ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "zoks: " << error << "\n" << zoks::UsageText();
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
  int status = 0;
  const zoks::FileSurroundings around{zoks::SystemEnv, zoks::ProgramPath(argv[0])};
  const std::optional<zoks::GameFiles> files =
      zoks::SetUpGameFiles(options->dataDir, around, std::cerr, status);
  if (!files) return status;
  zoks::CatchEndSignals();
  if (options->headless) return zoks::RunHeadless(*options, *files, std::cerr);
#ifdef ZOKS_HAVE_SDL
  return zoks::RunSdl(*options, *files);
#else
  std::cerr << "zoks: this build has no window; run it with --headless\n";
  return 1;
#endif
}
