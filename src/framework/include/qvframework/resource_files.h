// qvframework/resource_files.h - the framework's files on the engine
//
// qvcore reads resources and writes files through a replaceable backend
// (qvcore/files.h). This module installs the engine's: resources are read by
// hx::FileUtils (names stay relative to the search paths, so its rule against
// names that climb out with ".." applies), files are written by its atomic
// writeDataToFile, and the two directories are the engine's:
//   resource directory = FileUtils::instance().searchPaths()[0], in GBK
//   save directory     = FileUtils::instance().writablePath(), in GBK
// both worked out on first use and kept (asked again while empty). Names stay
// GBK on the framework side and are converted to UTF-8 at this boundary.
//
// Dependencies: qvcore (files, text), engine (file_utils). Main thread only.
// Lifetime: installed once at start-up, for the whole process.
//
//   hx::FileUtils::instance().setSearchPaths({resDir});
//   qv_fileInstallEngineBackend();
//   std::string ini = qv_fileGetResourceData("qv.ini");   // through FileUtils
#pragma once

#include <functional>  // Required for: the tuning's source
#include <string>

void qv_fileInstallEngineBackend();  // installs the engine backend and forgets the stored directories, so the engine's apply on next use
void qv_fileInstallEngineBackend(std::function<std::string()> tuning);  // the same, except that "qv.ini" is tuning()'s bytes at each read (a designer's or a test's tuning); the tuning is read afresh on its next lookup
