// The signals that end a run: Ctrl+C, SIGTERM and SIGHUP ask the game to quit (it saves the table
// first), a closed pipe and a file-size limit give a failed write instead of ending the program,
// and a save holds the end signals back while its temporary file exists.
#pragma once

namespace zoks {

// Asks the next platform call of any PC to end the run (Ctrl+C, SIGTERM, SIGHUP). Safe in a
// signal handler. (Declared in platform/Pc.h too.)
void RequestQuitFromSignal();
// Whether a signal has asked the run to end.
bool QuitSignalled();

// Ctrl+C, SIGTERM and SIGHUP (the terminal closed, a logout) from now on ask the run to end
// (RequestQuitFromSignal), the way closing the window does: the table is saved first. SIGPIPE
// and SIGXFSZ are ignored: a message written to a closed pipe is a lost message, and a write past
// a file-size limit fails with EFBIG, which every save handles, instead of killing the program
// and leaving a temporary file. Called first thing in main, before anything may be written to
// the error stream or any file is read; calling it again changes nothing.
void CatchEndSignals();

// While one lives, the end signals (and SIGTSTP) wait: a save holds them over the moments its
// temporary file exists, so that none leaves one behind. One that arrived meanwhile is
// delivered when the last holder goes (and then asks the run to end as usual). Nests.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

}  // namespace zoks
