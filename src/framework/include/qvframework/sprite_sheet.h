// qvframework/sprite_sheet.h - the framework's sprite-sheet reader and the
// picture records of every sheet frame
//
// A sheet (plist of format 0, 1 or 2 with its texture) is read in two steps:
// parsing records each frame's sheet, size and layout position without any
// texture; compiling also loads the texture and registers two sprite frames in
// the engine's SpriteFrameCache: N (the usual frame, trimmed rectangle inside
// its untrimmed size) and N + "1" (just the trimmed image). So "btn.png1" is
// no file: it names the trimmed image of the frame "btn.png", and its position
// record is the centre of that image on the artist's layout canvas
// (engine points, y up; qv_gateGetPositionOfPng1InScreen maps it onto the
// screen). Start-up parses every sheet of the resource list and marks every
// loose ".png" as QV_GATE_LOOSE_FILE; a sheet is compiled on first use
// (qv_gateCompilePlistForPng1, or any engine request once the loader is in).
//
// Records: first registration of a name wins, nothing is ever removed. Sheets
// that fail (no "frames", no texture) stay unmarked and are read again on the
// next request. Names are GBK, as every framework text; frame names reach the
// engine as UTF-8. Dependencies: qvcore (files, texts, message boxes), engine
// (plist, texture and sprite-frame caches). Main thread only; the records live
// for the whole process.
//
//   qv_gateInstallSheetLoader(); qv_gateRegisterResourceSheets();   // start-up
//   qv_gateCompilePlistForPng1("btn.png1");                         // loads ui.plist once
//   hx::Vec2 p = qv_positionOfPng1InPack("btn.png1");               // (650, 340)
#pragma once

#include <string>  // Required for: std::string

#include "engine/types.h"  // Required for: hx::Size, hx::Vec2 (record values)

inline constexpr char QV_GATE_LOOSE_FILE[] =
    "\xce\xef\xc0\xed\xce\xc4\xbc\xfe\xa3\xa8\xce\xde\xb6\xd4\xd3\xa6plist\xa3\xa9";  // 物理文件（无对应plist）: plist record of a loose picture file

// [SECTION] Start-up
void qv_gateInstallSheetLoader();  // makes the engine's sheet loading (SpriteFrameCache::addSpriteFramesWithFile) go through qv_gateCompilePlist
void qv_gateRegisterResourceSheets();  // walks the resource list: parses every ".plist", marks every ".png" without "._" as QV_GATE_LOOSE_FILE

// [SECTION] Reading sheets
void qv_gateParsePlist(const std::string& plist);  // records of every frame (no texture, no sprite frames); once per sheet
bool qv_gateCompilePlist(const std::string& plist);  // parses, then loads the texture and registers N and N1 of every frame; once per sheet; true when the sheet is compiled
bool qv_gateCompilePlist(const std::string& plist, const std::string& texture);  // the same: the texture is always the one the sheet names (the name passed is not used)
void qv_gateCompilePlistForPng1(const std::string& picture);  // compiles the sheet of the picture's plist record, unless it is a loose file
void qv_gatePurgeCachedData();  // the engine drops the frames and textures of the sheets nothing holds, and those sheets are compiled again on next use (records stay; a sheet still shown stays compiled)
float qv_gateGetMemoryUsage();  // texture memory of the engine's texture cache, MiB (width * height * bits per pixel / 8 summed in bytes)

// [SECTION] Picture records (references stay valid for the whole process)
const std::string& qv_gateGetPlistForPng1(const std::string& picture);  // the sheet holding the picture, QV_GATE_LOOSE_FILE, or "" when unknown
const hx::Size& qv_gateGetSizeOfPng1(const std::string& picture);  // N: the untrimmed (canvas) size, N1: the trimmed size; unknown: message box "找不到大小" and 0x0
const hx::Vec2& qv_positionOfPng1InPack(const std::string& picture);  // N: the canvas centre, N1: the trimmed image's centre on the canvas; (0, 0) when unknown
void qv_gateAddPlistRecordOfPng1(const std::string& picture, const std::string& plist);  // unless the picture has one already
void qv_gateAddSizeRecordOfPng1(const std::string& picture, const hx::Size& size);  // unless the picture has one already
void qv_gateAddPositionRecordOfPng1(const std::string& picture, const hx::Vec2& point);  // unless the picture has one already
