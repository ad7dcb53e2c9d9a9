// Message boxes as the message queue sees them.
#pragma once

namespace winsys {

// When nothing else can ever happen (headless, no timer), the open message
// box on top is answered with OK, and the answer is told on standard error,
// so that a run without a person still goes on. False when no box is open.
bool AnswerOpenMessageBox();

}  // namespace winsys
