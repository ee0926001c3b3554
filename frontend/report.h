// The JSON report of a run: exit code, frames, video mode, the mailbox and the three vectors.
#pragma once

#include <string>

namespace machine {
class Machine;
}

namespace frontend {

std::string BuildReport(const machine::Machine& machine, int exit_code);
// False with a message when the file cannot be written.
bool WriteReport(const std::string& path, const std::string& json, std::string& error);

}  // namespace frontend
