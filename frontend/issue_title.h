// The magazine's title, for the window's title bar: the first line of the issue's menu, in the letters the
// reader shows for it.
#pragma once

#include <string>

namespace frontend {

// UTF-8; empty when the issue has no readable menu.
std::string MagazineTitle(const std::string& issue_path);

}  // namespace frontend
