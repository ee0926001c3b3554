// The version bl8 and the issues it builds into report.
#pragma once

namespace frontend {

inline constexpr const char* kVersion = "0.9.0";

}  // namespace frontend
