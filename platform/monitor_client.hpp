#pragma once
#include <string>

namespace platform {

// The sysop's monitor program: finds the nodes running in `doorDirectory` (their sockets in its
// kMonitorDirectory), attaches at once to a lone node or lets the sysop pick one from a list,
// draws the node's screen on the terminal at `outputFd` as the local console would, and sends the
// keys typed at `inputFd` to the node as console keys. Ctrl+] leaves a node without sending
// anything; when the node's call ends the reason is shown. After either the list comes back, or
// the program ends when it was started for a lone node.
//
// Changes the working directory to `doorDirectory` (empty: stays where it is) so that socket
// paths stay short. Returns the exit status: 1 when no node is running there, else 0.
int RunMonitor(const std::string& doorDirectory, int inputFd, int outputFd);

}  // namespace platform
