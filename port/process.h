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

// Runs the program as StartProcess does, its standard output into a pipe,
// and waits for it to end: its exit status, or -1 when it could not start
// or ended by a signal. `output` gets at most maxOutput bytes of what it
// printed; the rest is read and dropped.
int RunProcessCapture(const std::string& program, const std::vector<std::string>& args, std::size_t maxOutput,
                      std::string& output);

// Waits for a child started with detached = false; answers its exit status
// or -1.
int WaitProcess(int pid);

// Waits up to timeoutMs for such a child: its exit status, -1 when it ended
// by a signal or is no child, kProcessRunning when it still runs.
constexpr int kProcessRunning = -2;
int WaitProcessFor(int pid, unsigned timeoutMs);

// A program that runs until it is asked to stop (interrupt or terminate):
// BlockStopSignals before any thread starts, then WaitForStopSignal.
void BlockStopSignals();
void WaitForStopSignal();
// Waits up to timeoutMs for a stop signal (blocked as above); true when one came.
bool StopSignalArrived(unsigned timeoutMs);

// Ends such a child: asks it to stop, waits up to graceMs, then ends it by
// force, and reaps it. Answers false when it was no child of ours.
bool StopProcess(int pid, unsigned graceMs = 2000);

}  // namespace port
