// core_texts.h - the GBK texts of qvcore (internal header)
//
// Every Chinese message, title and marker of this layer, held as its GBK bytes
// with the text in a trailing comment. tests/core/text_test.cpp checks each
// literal against qv_utf8ToGbk of its text, so a wrong byte is caught there:
// add every new literal to that test as well.
#pragma once

// INI store: message-box titles and texts (qv_iniChar, qv_iniCacheLoad, qv_iniParse, qv_iniInit)
inline constexpr char QV_TXT_INI_EMPTY_KEY[] = "\xbc\xfc\xd6\xb5\xb2\xbb\xba\xcf\xb7\xa8,0\xb3\xa4\xb6\xc8";  // 键值不合法,0长度
inline constexpr char QV_TXT_INI_NO_FILE[] = "\xc8\xa1\xb2\xbb\xb5\xbdINI\xce\xc4\xbc\xfe\xca\xfd\xbe\xdd";  // 取不到INI文件数据
inline constexpr char QV_TXT_INI_NO_FILE_F[] = "\xc8\xa1\xb2\xbb\xb5\xbdINI\xce\xc4\xbc\xfe\xca\xfd\xbe\xdd, file=%s";  // 取不到INI文件数据, file=%s
inline constexpr char QV_TXT_INI_NO_SECTION[] = "\xd5\xd2\xb2\xbb\xb5\xbd\xbd\xdasection";  // 找不到节section
inline constexpr char QV_TXT_INI_NO_SECTION_F[] = "\xd5\xd2\xb2\xbb\xb5\xbd\xbd\xdasection, ini=%s, section=%s";  // 找不到节section, ini=%s, section=%s
inline constexpr char QV_TXT_INI_NO_KEY[] = "\xd5\xd2\xb2\xbb\xb5\xbd\xbc\xfckey";  // 找不到键key
inline constexpr char QV_TXT_INI_NO_KEY_F[] = "\xd5\xd2\xb2\xbb\xb5\xbd\xbc\xfckey, ini=%s, section=%s, key=%s";  // 找不到键key, ini=%s, section=%s, key=%s
inline constexpr char QV_TXT_INI_BAD_FORMAT[] = "\xb7\xc7\xb7\xa8INI\xb8\xf1\xca\xbd";  // 非法INI格式
inline constexpr char QV_TXT_INI_BAD_FORMAT_F[] =
    "\xb7\xc7\xb7\xa8INI\xb8\xf1\xca\xbd, \xce\xc4\xbc\xfe\xa3\xba%s, \xd0\xd0\xa3\xba%d\xa3\xac\xc4\xda\xc8\xdd\xa3\xba\"%s\"";  // 非法INI格式, 文件：%s, 行：%d，内容："%s"
inline constexpr char QV_TXT_INI_BAD_KEY[] = "\xb2\xbb\xba\xcf\xb7\xa8INI\xb8\xf1\xca\xbd";  // 不合法INI格式
inline constexpr char QV_TXT_INI_BAD_KEY_F[] = "\xb2\xbb\xba\xcf\xb7\xa8INI\xb8\xf1\xca\xbd, line(%d)=\"%s\"";  // 不合法INI格式, line(%d)="%s"
inline constexpr char QV_TXT_INI_DUP_KEY[] = "\xd6\xd8\xb8\xb4\xbc\xfckey";  // 重复键key
inline constexpr char QV_TXT_INI_DUP_KEY_F[] =
    "\xd6\xd8\xb8\xb4\xbc\xfckey, section=%s, key=%s, line(%d)=\"%s\"";  // 重复键key, section=%s, key=%s, line(%d)="%s"
inline constexpr char QV_TXT_INI_NOT_ENCODED[] = "INI\xc3\xbb\xd3\xd0\xbc\xd3\xc3\xdc\xb1\xe0\xc2\xeb";  // INI没有加密编码
inline constexpr char QV_TXT_INI_NOT_ENCODED_F[] = "INI\xc3\xbb\xd3\xd0\xbc\xd3\xc3\xdc\xb1\xe0\xc2\xeb, %s";  // INI没有加密编码, %s

// INI store: cache dump headings (qv_iniDumpToFile)
inline constexpr char QV_TXT_INI_DUMP_FILE[] = "\xce\xc4\xbc\xfe-----------------------";  // 文件-----------------------
inline constexpr char QV_TXT_INI_DUMP_SECTION[] = "\xbd\xda------";                        // 节------

// Logging: prefix of a prefixed log line (__QVLOG)
inline constexpr char QV_TXT_LOG_PREFIX_F[] = "%s(%d):  \xa1\xef\xa1\xefQVLOG\xca\xe4\xb3\xf6\xa3\xba";  // %s(%d):  ★★QVLOG输出：
