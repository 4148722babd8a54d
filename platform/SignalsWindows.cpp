// The end of a run on Windows: Ctrl+C, Ctrl+Break, the console window closed, the player logging
// off and the system shutting down all ask the game to quit, as SIGTERM does elsewhere, and the
// program is kept alive until it has saved the table. Also where the messages of a windowed
// program go: to the console it was started from, else into zoks.log beside the scores.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Pc.h"
#include "platform/PlayerFiles.h"
#include "platform/Signals.h"

namespace zoks {

namespace {

std::atomic<int> gHeld{0};

// How long the system lets a program that was told the session or its console ends go on: about
// five seconds, after which it is ended whatever it does. The game's save takes far less.
constexpr DWORD kEndingMilliseconds = 4500;

// Asks the run to end, then keeps the system's thread here while the game saves and ends: the
// program ends as soon as this returns. The game's main thread ends the whole process when it is
// done, this thread with it; a save still at work when the time is up is waited for a moment more.
void QuitAndWaitForTheEnd() {
  RequestQuitFromSignal();
  const ULONGLONG deadline = GetTickCount64() + kEndingMilliseconds;
  while (GetTickCount64() < deadline || (gHeld.load() > 0 && GetTickCount64() < deadline + 500))
    Sleep(20);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RequestQuitFromSignal();  // the game ends the run itself, saving first
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      QuitAndWaitForTheEnd();
      return TRUE;
    default:
      return FALSE;
  }
}

// A program with windows hears of a logoff or a shutdown through its top-level windows, not its
// console. This hidden one, on a thread of its own, hears it for the game whatever else it shows.
LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;  // the game may always end; it saves first
    case WM_ENDSESSION:
      if (wParam) QuitAndWaitForTheEnd();
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

DWORD WINAPI WatchSession(void*) {
  WNDCLASSW kind{};
  kind.lpfnWndProc = OnSessionMessage;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"zoks session end";
  if (!RegisterClassW(&kind)) return 1;
  // A top-level window (a message-only one is not told of the session's end), never shown.
  if (!CreateWindowExW(0, kind.lpszClassName, L"zoks", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                       kind.hInstance, nullptr))
    return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

bool Connected(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// A windowed program starts without a console: its messages would go nowhere. Where the player
// started it from a console (or sent its output into a file or a pipe) they go there; otherwise
// into zoks.log in the player's folder, which is begun afresh once it has grown large.
void ConnectMessages() {
  const bool out = Connected(STD_OUTPUT_HANDLE), err = Connected(STD_ERROR_HANDLE);
  if (out && err) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    SetConsoleOutputCP(CP_UTF8);
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
    return;
  }
  std::string why;
  const std::optional<std::filesystem::path> folder = PlayerFolder(XdgBase::Data, why);
  if (!folder || !MakeFolder(*folder, why)) return;
  const std::filesystem::path log = *folder / L"zoks.log";
  std::error_code ec;
  const bool large = std::filesystem::file_size(log, ec) > 256 * 1024 && !ec;
  if (!out) _wfreopen(log.c_str(), large ? L"w" : L"a", stdout);
  if (!err) _wfreopen(log.c_str(), L"a", stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace

void CatchEndSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  // First: attaching to a console forgets the handlers set before it.
  ConnectMessages();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  if (HANDLE watcher = CreateThread(nullptr, 0, WatchSession, nullptr, 0, nullptr))
    CloseHandle(watcher);
}

HeldSignals::HeldSignals() {
  ++gHeld;
}

HeldSignals::~HeldSignals() {
  --gHeld;
}

}  // namespace zoks

#endif  // _WIN32
