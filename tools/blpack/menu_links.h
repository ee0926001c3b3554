// The entry names a menu file links to, found as the reader finds them: the menu turned into the bytes the
// reader keeps (title, preamble and "@" directives handled, CRs of a DOS text dropped), each link read up to
// the byte that ends a name, and an alternatives list (":H/C/E/V") giving all four of its names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace blpack {

struct MenuLink {
  int line = 0;      // of the menu file, from 1
  std::string name;  // as the reader looks it up: a to z upper-cased
};

// Links whose names hold bytes from 0x80 up in a DOS text are left out: the reader looks those up through
// its code-page table, which blpack does not carry.
std::vector<MenuLink> MenuLinks(std::string_view menu);

}  // namespace blpack
