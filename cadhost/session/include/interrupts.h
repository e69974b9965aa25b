// Ctrl-C (SIGINT) and SIGTERM as input events: the handlers only note the
// signal and wake whoever waits for input, which then cancels or ends.
#pragma once

namespace cadhost::interrupts {

// Installs the handlers (once); other calls then restart after a signal.
void install();
// Readable after a signal: waiting for input polls it beside the input.
int wake_fd();
// Whether Ctrl-C was pressed since the last call (and forgets it).
bool take_interrupt();
// Whether SIGTERM arrived: the session is to end as at the end of input.
bool terminated();
// Empties the wake pipe once its signals have been taken.
void drain();

}  // namespace cadhost::interrupts
