// qvcore/ini.h - the INI tuning store
//
// Answers lookups of a key (in a section of an INI file) as text, int or
// float. A file is loaded lazily on the first lookup that names it, from the
// resources (qvcore/files.h), decoded when it is in the encoded form
// (qvcore/cipher.h), parsed, and kept in a process-wide cache for the rest of
// the run. Every fault - missing file, section or key, a format error - shows
// a message box (qvcore/log.h) and reads as "" / 0; nothing stops the program.
// A file with a built-in copy (qv_iniSetBuiltIn; start-up gives "qv.ini" the
// shipped tuning) that is missing or does not parse is answered from that
// copy instead, after one message box saying to rebuild the resources.
//
// Text: all names, keys and values are GBK byte strings, compared byte by
// byte (case matters). Only the U8 lookups convert (the key, GBK -> UTF-8).
// Format: "key=value" lines split at the first "="; key and value trimmed of
// space, tab, CR, LF; ";" or "#" starts a comment line (no trailing comments);
// "[name]" starts a section (lines before any header are in the default
// section ""); a UTF-8 BOM on the first line is skipped. A line without "=",
// an empty key, a duplicate key or a bad "[" line discards the whole file.
//
// Lifetime: a returned reference stays valid until that file is reloaded
// (qv_iniReload) or the cache is cleared (qv_iniClearCache).
// Dependencies: C++ standard library only. Thread safety: main thread only.
// Example: float speed = qv_iniFloat(key);  // key: GBK bytes; default section of "qv.ini"
#pragma once

#include <map>     // Required for: std::map (sections and keys, byte order)
#include <string>  // Required for: std::string

extern const std::string QV_INI_DEFAULT_FILE;     // "qv.ini"
extern const std::string QV_INI_DEFAULT_SECTION;  // "" (lines before any section header)

using QVIniSection = std::map<std::string, std::string>;  // key -> value
using QVIniFile = std::map<std::string, QVIniSection>;    // section name -> keys

// [SECTION] Lookups (GBK keys)
const std::string& qv_iniChar(const std::string& key, const std::string& section = QV_INI_DEFAULT_SECTION,
                              const std::string& file = QV_INI_DEFAULT_FILE);  // the value text; a key with blanks at its ends is trimmed first; "" (static) on failure
int qv_iniInt(const std::string& key, const std::string& section = QV_INI_DEFAULT_SECTION,
              const std::string& file = QV_INI_DEFAULT_FILE);  // atoi of the value: "12abc" -> 12, "" -> 0; clamped to the int range
float qv_iniFloat(const std::string& key, const std::string& section = QV_INI_DEFAULT_SECTION,
                  const std::string& file = QV_INI_DEFAULT_FILE);  // atof of the value, rounded to float; 0 on failure

// [SECTION] Lookups in INI files stored in UTF-8 (the key is converted GBK -> UTF-8 unless it is pure ASCII; section and file never are)
const std::string& qv_iniCharU8(const std::string& key, const std::string& section = QV_INI_DEFAULT_SECTION,
                                const std::string& file = QV_INI_DEFAULT_FILE);
int qv_iniIntU8(const std::string& key, const std::string& section = QV_INI_DEFAULT_SECTION,
                const std::string& file = QV_INI_DEFAULT_FILE);
float qv_iniFloatU8(const std::string& key, const std::string& section = QV_INI_DEFAULT_SECTION,
                    const std::string& file = QV_INI_DEFAULT_FILE);

// [SECTION] Loading and maintenance
const std::string& qv_iniCacheLoad(const std::string& file, const std::string& section, const std::string& key);  // the lookup core (file first!): loads the file when not cached, then finds section and key
bool qv_iniReload(const std::string& file);  // (re)reads, decodes and parses file into the cache; a name containing "desktop.ini" is ignored; a missing or unparsable file with a built-in copy: one message box (rebuild the resources) and the copy is used; always true
void qv_iniSetBuiltIn(const std::string& file, const std::string& text);  // the built-in copy of file (decoded GBK text), used when the resource is missing or does not parse; "" forgets it; kept by qv_iniClearCache
QVIniFile qv_iniParse(const std::string& bytes, const std::string& file);  // parses decoded text; file names the file in messages; on a format error: message box and an empty map
void qv_iniInit();  // start-up check, first call only: one message box for the first ".ini" of the resource list that is not encoded
bool qv_iniDumpToFile(const std::string& file);  // writes the whole cache as text to qv_fileGetSavePath(file); the write's result
void qv_iniClearCache();  // FOR TESTS AND TOOLS: forgets every cached file (invalidating all returned references) and re-arms qv_iniInit
