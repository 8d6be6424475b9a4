// Paths named inside data files (a font's pages, a particle's texture, a
// sheet's picture), resolved against the folder of the file that names them.
// Internal to the engine library.
#pragma once

#include <string>

namespace hx {

std::string folderOf(const std::string& path);  // up to and including the last '/', or ""
// `name` joined to `folder` after removing "." and "x/.." steps; "" when the
// name is empty, absolute (or a drive path) or climbs out of the folder.
std::string resolveInside(const std::string& folder, std::string name);

}  // namespace hx
