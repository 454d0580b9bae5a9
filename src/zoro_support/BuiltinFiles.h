#pragma once
// Files compiled into the program at build time from the asset tools' output
// (the default font's description "default.fnt" and its page "default.png"),
// by name. The table itself is generated into the build tree.

#include <map>
#include <string>

namespace zoro::compiled {

const std::map<std::string, std::string>& builtin_files();

}  // namespace zoro::compiled
