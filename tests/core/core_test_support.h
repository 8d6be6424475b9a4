// Small helpers shared by the core tests: UTF-8 literals as byte strings,
// sink capture, an in-memory file backend, and the shared temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <map>     // Required for: MemoryFiles
#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "qvcore/files.h"
#include "qvcore/log.h"
#include "qvcore/text.h"
#include "test_files.h"  // Required for: TempDir

// u8"..." as a plain byte string, and its GBK form.
inline std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }
inline std::string gbk(const char8_t* text) { return qv_utf8ToGbk(u8s(text)); }

struct CapturedBox {
    std::string title;  // UTF-8
    std::string text;   // UTF-8
};

// Routes the log and message-box sinks into vectors (UTF-8) while it lives.
class SinkCapture {
public:
    SinkCapture() {
        qv_osSetLogSink([this](const std::wstring& line) { logs.push_back(qv_wcharToUtf8(line)); });
        qv_osSetMsgBoxSink([this](const std::wstring& title, const std::wstring& text) {
            boxes.push_back({qv_wcharToUtf8(title), qv_wcharToUtf8(text)});
        });
    }
    ~SinkCapture() {
        qv_osSetLogSink({});
        qv_osSetMsgBoxSink({});
    }
    SinkCapture(const SinkCapture&) = delete;
    SinkCapture& operator=(const SinkCapture&) = delete;

    std::vector<std::string> logs;
    std::vector<CapturedBox> boxes;
};

// Serves resources from a map and records reads and writes while it lives.
class MemoryFiles {
public:
    MemoryFiles() {
        qv_fileSetBackend({
            .readResource =
                [this](const std::string& name) {
                    reads.push_back(name);
                    const auto it = resources.find(name);
                    return it == resources.end() ? std::string() : it->second;
                },
            .writeFile =
                [this](const std::string& path, const std::string& bytes) {
                    written[path] = bytes;
                    return writeResult;
                },
        });
    }
    ~MemoryFiles() { qv_fileSetBackend({}); }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    int readsOf(const std::string& name) const {
        int n = 0;
        for (const std::string& r : reads) n += r == name;
        return n;
    }

    std::map<std::string, std::string> resources;
    std::map<std::string, std::string> written;
    std::vector<std::string> reads;
    bool writeResult = true;
};

using testsupport::TempDir;
