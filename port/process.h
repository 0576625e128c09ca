// Starting other programs: always with an argument vector, never through a
// shell, so no argument is ever interpreted.
#pragma once

#include <string>
#include <vector>

namespace port {

// Starts `program` (a GBK path; searched in PATH when it has no '/') with
// the given arguments (GBK, argv[0] excluded). Answers the process id, or -1.
// A detached child is reaped in the background when it ends.
int StartProcess(const std::string& program, const std::vector<std::string>& args, bool detached = true);

// Waits for a child started with detached = false; answers its exit status
// or -1.
int WaitProcess(int pid);

}  // namespace port
