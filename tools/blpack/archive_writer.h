// Writes a planned issue file: the front as it is, the scrambled entries, the directory and the trailer.
#pragma once

#include <filesystem>

#include "tools/blpack/issue_plan.h"

namespace blpack {

// The output appears only complete; on any failure it is left as it was. Throws ToolError.
void WriteIssue(const IssuePlan& plan, const std::filesystem::path& output);

}  // namespace blpack
