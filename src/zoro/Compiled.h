#pragma once
// The compiled-in resources read by name: the engine's version texts, the
// default shaders' sources and the files built into the program (see
// BuiltinFiles.h). Nothing for a name not in the table.

#include <string>

namespace zoro::compiled {

const std::string* text(const std::string& name);

}  // namespace zoro::compiled
