// The framework-version check: a screen built against other headers than this
// library's must not run, so a mismatch ends the application after saying why.
#include "qvframework/version_check.h"

#include "qvcore/log.h"           // Required for: __QVLOG, qv_msgBox
#include "qvframework/startup.h"  // Required for: qv_startupEndApplication

namespace {

constexpr const char* kTxtTitle = "\xcd\xb7\xce\xc4\xbc\xfe\xba\xcd\xbf\xe2\xce\xc4\xbc\xfe\xb2\xbb\xc6\xa5\xc5\xe4";  // 头文件和库文件不匹配
// 头文件和库文件不匹配；库 = v%d.%d, 头文件 = v%d.%d
constexpr const char* kTxtText =
    "\xcd\xb7\xce\xc4\xbc\xfe\xba\xcd\xbf\xe2\xce\xc4\xbc\xfe\xb2\xbb\xc6\xa5\xc5\xe4\xa3\xbb\xbf\xe2 = v%d.%d, "
    "\xcd\xb7\xce\xc4\xbc\xfe = v%d.%d";

}  // namespace

void qv_checkVersion(int major, int minor) {
    if (major == QV_VERSION_MAJOR && minor == QV_VERSION_MINOR) return;
    qv_msgBox(kTxtTitle, kTxtText, QV_VERSION_MAJOR, QV_VERSION_MINOR, major, minor);
    __QVLOG(__FILE__, __LINE__)("framework version mismatch: library = v%d.%d, header = v%d.%d", QV_VERSION_MAJOR,
                                QV_VERSION_MINOR, major, minor);
    qv_startupEndApplication();
}
