#pragma once

#include <string>

namespace kq::host {

// The files that must not outlive the process (the instance lock, the activation socket) are
// removed by their owners on a normal end; a process that has to end at once, without unwinding
// (its display connection broke), removes them here.

/// Adds the path to the files removed on an abrupt exit, until `forget_at_abrupt_exit`.
void remove_at_abrupt_exit(const std::string& path);

/// Takes the path back from the files removed on an abrupt exit (its owner removes it).
void forget_at_abrupt_exit(const std::string& path);

/// Removes the files named to `remove_at_abrupt_exit` by this very process (a forked child
/// leaves its parent's alone) and ends the process with the code at once: no destructors, no
/// exit handlers, no flush of C streams.
[[noreturn]] void exit_abruptly(int code);

}
