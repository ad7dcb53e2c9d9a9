// Message boxes as a backend with no person before it answers them.
#pragma once

namespace winsys {

// The open message box on top is answered with OK, as a person would, and
// the answer is told on standard error: for a backend with no person
// before it, so that a run still goes on. False when no box is open.
bool AnswerOpenMessageBox();

}  // namespace winsys
