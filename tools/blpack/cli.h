// The blpack command line: picks the command, runs it and turns its failure into a message and a status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace blpack {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// `arguments` are those after the program name. Returns the exit status.
int RunBlpack(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace blpack
