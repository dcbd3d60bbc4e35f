// A later start's side of the single-instance socket: it connects, asks for the window with one
// byte and waits for one byte back. The primary answers Shown once its window has come forward,
// NotShown when it has none to show (it is closing); a primary that ends closes the connection
// unanswered. Plain POSIX; no state.
#pragma once

#include <string>

namespace Platform
{

// The bytes that pass: the request, and the two answers.
const char InstanceShowRequest = 'S';
const char InstanceShown = 'K';
const char InstanceNotShown = 'N';

enum class InstanceAnswer
{
    Shown,
    // The holder went away, is not listening yet or is closing: ask again, or take its place.
    NotShown,
    // It did not answer within the time.
    NoAnswer
};

// Asks the primary listening at `socketPath` to bring its window forward; waits up to `answerMs`.
InstanceAnswer AskToShow(const std::string& socketPath, int answerMs);

} // namespace Platform
