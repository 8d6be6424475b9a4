/*
 * Splits off a path's folder and joins a relative name to it, working on the text alone: nothing
 * here looks at the disk.
 */
#include "path_util.h"

#include <string_view>
#include <vector>

namespace hx {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// `name` joined to `folder`, or "" when the name is absolute or climbs out.
std::string resolveInside(const std::string& folder, std::string name) {
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    if (name.empty() || name.front() == '/' || (name.size() > 1 && name[1] == ':')) return {};
    std::vector<std::string_view> parts;
    std::string_view rest = name;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // The check runs at each step, so "a/../../b" is refused as soon as it leaves the
            // folder, while "a/../b.png" in "ui/" gives "ui/b.png".
            if (parts.empty()) return {};
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return {};
    // Put in front unchanged, so it must end in '/' or be empty, as folderOf returns it.
    std::string out = folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace hx
