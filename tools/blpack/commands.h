// The commands of blpack. Each takes the arguments after its name, writes its report to `out` and throws
// ToolError or UsageError on failure.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace blpack {

void RunBuild(const std::vector<std::string>& arguments, std::ostream& out);
void RunList(const std::vector<std::string>& arguments, std::ostream& out);
void RunExtract(const std::vector<std::string>& arguments, std::ostream& out);
void RunFont(const std::vector<std::string>& arguments, std::ostream& out);
void RunSheet(const std::vector<std::string>& arguments, std::ostream& out);
void RunNew(const std::vector<std::string>& arguments, std::ostream& out);
void RunIlbm(const std::vector<std::string>& arguments, std::ostream& out);
void RunExport(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace blpack
