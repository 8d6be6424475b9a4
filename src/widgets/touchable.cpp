#include "qvwidgets/touchable.h"

#include "qvcore/log.h"               // Required for: QVStackInfo (the creating code's position)
#include "qvwidgets/layer_helpers.h"  // Required for: QVRectHint (the outline a debug build draws)

// The caller's position is asked `level + 1` frames up, counting this call.
void QVDebugHintSlot::assignStackLevel(const char* className, hx::Node* node, int level) {
    if (level < 0) {
        hint_ = nullptr;
        return;
    }
    const QVStackInfo at = QVStackInfo::getInfoByStackLevel(level + 1);
    if (at.file.empty() || at.line == 0) return;
    hint_ = QVRectHint::create(className, node, at.file, at.line);
}

void QVDebugHintSlot::assignFileLine(const char* className, hx::Node* node, const std::string& file, int line) {
    if (file.empty() || line == 0) return;
    hint_ = QVRectHint::create(className, node, file, line);
}
