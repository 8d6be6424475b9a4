// The framework-version check (log-only for now; see the header).
#include "qvframework/version_check.h"

#include "qvcore/log.h"  // Required for: __QVLOG

void qv_checkVersion(int major, int minor) {
  if (major == QV_VERSION_MAJOR && minor == QV_VERSION_MINOR) return;
  __QVLOG(__FILE__, __LINE__)("framework version mismatch: library = v%d.%d, header = v%d.%d", QV_VERSION_MAJOR,
                              QV_VERSION_MINOR, major, minor);
}
