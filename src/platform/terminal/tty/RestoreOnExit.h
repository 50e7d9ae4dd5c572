#pragma once
// Gives the terminal back on every way out: the normal end, an exception
// nobody caught (std::terminate), exit(), and every signal whose default
// ends a program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ and the
// rest, the program's own faults included). After a signal the program then
// ends as that signal would have ended it, and takes its children with it.
// SIGPIPE and SIGXFSZ raised by the program's own write (into a pipe nobody
// reads, past the file-size limit) end nothing: the write fails and says so.
//
// A stop from outside (SIGTSTP) gives the terminal back in the same way
// before the program stops; the continue (SIGCONT) takes it again and
// wakes the resize watch, so that the screen is drawn again in full.

#include "platform/terminal/tty/ExitStack.h"

namespace pw::platform::terminal {

// Arms the ways back for the modes on this stack. One stack at a time.
void ArmRestore(ExitStack& modes, int in_fd);
// Puts the signals and std::terminate back as they were; nothing when not
// armed.
void DisarmRestore();

// Switches every mode off, then throws away pending input (late mouse
// reports) so that it does not spill into the shell. Does nothing when no
// stack is armed or it has been restored already.
void RestoreTerminal() noexcept;

// While a child program runs, the interrupt and quit keys are the child's:
// the signals they raise are ignored here. The other signals that end the
// program hang the child up first, with the job in the terminal's
// foreground that it may have started, as a terminal that goes away would.
// A child that takes the terminal's foreground (a job-control shell) and
// ends without giving it back, killed say, has it taken back when it is
// over, so that the program can set the terminal again. A stop while the
// child runs stops its job too; the continue gives the job its foreground
// back and leaves the screen to it.
void SetChildRunning(bool running);

}  // namespace pw::platform::terminal
