// The engine backend of the framework's files: reads and writes through
// hx::FileUtils, directories from its search paths and writable path.

#include "qvframework/resource_files.h"

#include <cstdint>  // Required for: uint8_t
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

#include "engine/file_utils.h"  // Required for: FileUtils (reading, writing, directories)
#include "qvcore/files.h"       // Required for: QVFileBackend, qv_fileSetBackend
#include "qvcore/ini.h"         // Required for: QV_INI_DEFAULT_FILE, qv_iniClearCache
#include "qvcore/text.h"        // Required for: qv_gbkToUtf8, qv_utf8ToGbk

namespace {

// A resource name is taken inside the resource root: "res/" + "/x" is
// "res//x", which the engine reads as "res/x". Kept relative, so the engine's
// lookup refuses names that climb out of its search paths.
std::string readResource(const std::string& name) {
    const size_t start = name.find_first_not_of('/');
    if (start == std::string::npos) return {};
    const std::vector<uint8_t> bytes = hx::FileUtils::instance().getDataFromFile(qv_gbkToUtf8(name.substr(start)));
    return std::string(bytes.begin(), bytes.end());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return hx::FileUtils::writeDataToFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), qv_gbkToUtf8(path));
}

std::string resourceDir() {
    const std::vector<std::string>& paths = hx::FileUtils::instance().searchPaths();
    return paths.empty() ? std::string() : qv_utf8ToGbk(paths[0]);
}

std::string saveDir() { return qv_utf8ToGbk(hx::FileUtils::instance().writablePath()); }

}  // namespace

void qv_fileInstallEngineBackend() {
    qv_fileSetBackend({.readResource = readResource, .writeFile = writeFile, .resourceDir = resourceDir, .saveDir = saveDir});
    qv_fileSetResourceDir("");
    qv_fileSetSaveDir("");
}

void qv_fileInstallEngineBackend(std::function<std::string()> tuning) {
    qv_fileSetBackend({.readResource =
                           [tuning = std::move(tuning)](const std::string& name) {
                               return name == QV_INI_DEFAULT_FILE ? tuning() : readResource(name);
                           },
                       .writeFile = writeFile,
                       .resourceDir = resourceDir,
                       .saveDir = saveDir});
    qv_fileSetResourceDir("");
    qv_fileSetSaveDir("");
    qv_iniClearCache();
}
