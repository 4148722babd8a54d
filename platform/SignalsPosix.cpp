// The end signals on a POSIX system: sigaction for the quit request, SIGPIPE and SIGXFSZ
// ignored, and the end signals held back around a save.
#ifndef _WIN32

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

#include "platform/Signals.h"

namespace zoks {

namespace {

extern "C" void OnEndSignal(int) {
  RequestQuitFromSignal();
}

thread_local int gHeld = 0;
thread_local sigset_t gBefore;

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

HeldSignals::HeldSignals() {
  if (gHeld++ == 0) {
    const sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, &gBefore);
  }
}

HeldSignals::~HeldSignals() {
  if (--gHeld == 0) pthread_sigmask(SIG_SETMASK, &gBefore, nullptr);
}

}  // namespace zoks

#endif  // _WIN32
