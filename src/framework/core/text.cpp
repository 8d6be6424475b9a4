// Text encodings: GBK (CP936) <-> wide <-> UTF-8, and the string helpers.

#include "qvcore/text.h"

#include <cctype>  // Required for: std::tolower
#include <vector>  // Required for: std::vector (the reverse table)

namespace {

// GBK pair -> code point, 0 for an undefined pair. Index:
// (lead - 0x81) * 190 + (trail - 0x40), minus one when trail > 0x7F.
constexpr unsigned short kGbkToUnicode[] = {
#include "cp936_table.inc"
};
// Trail bytes run from 0x40 to 0xFE without 0x7F, which makes 190; the 126 in the assertion is the
// count of leads from 0x81 to 0xFE.
constexpr int kTrailsPerLead = 190;
static_assert(sizeof kGbkToUnicode / sizeof kGbkToUnicode[0] == 126 * kTrailsPerLead);

constexpr wchar_t kEuro = 0x20AC;    // the single byte 0x80
constexpr wchar_t kByteFF = 0xF8F5;  // the single byte 0xFF
constexpr wchar_t kReplacement = L'?';

bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Needs a lead in 0x81..0xFE and a trail that passes isTrail, or the index can leave the table.
// For B2 E2: 49 * 190 + 162 - 1 = 9471.
int pairIndex(unsigned char lead, unsigned char trail) {
    return (lead - 0x81) * kTrailsPerLead + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
}

// Code point (up to U+FFFF) -> GBK pair as (lead << 8 | trail), 0 when none.
// Built once from the pair table; the first pair of a code point wins.
const std::vector<unsigned short>& unicodeToGbk() {
    // The static local is filled on the first call and then shared, read only. It has an entry for
    // each value up to 0xFFFF, so callers must rule out larger code points before indexing.
    static const std::vector<unsigned short> table = [] {
        std::vector<unsigned short> t(0x10000, 0);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                unsigned short cp =
                    kGbkToUnicode[pairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
                // Zero can mark a free entry because a real pair is at least 0x8140.
                if (cp != 0 && t[cp] == 0) t[cp] = static_cast<unsigned short>(lead << 8 | trail);
            }
        }
        return t;
    }();
    return table;
}

// Bytes below 0x80 mean the same in GBK and UTF-8, so the two direct conversions use this to
// return such text unchanged.
bool hasHighByte(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// ED A0..BF xx: a UTF-16 surrogate written in three bytes, which UTF-8 may
// not carry. The wide converter reads it as one '?' rather than three.
bool isEncodedSurrogate(const std::string& text, size_t i) {
    if (i + 3 > text.size() || static_cast<unsigned char>(text[i]) != 0xED) return false;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    return b1 >= 0xA0 && b1 <= 0xBF && isContinuation(static_cast<unsigned char>(text[i + 2]));
}

// Expects a code point up to 0x10FFFF that is no surrogate; the caller filters both. 0x20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::wstring qv_gbkToWchar(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
        } else if (b == 0x80) {
            out += kEuro;
        } else if (b == 0xFF) {
            out += kByteFF;
        } else if (i + 1 >= text.size()) {
            out += kReplacement;  // lead byte at the very end
        } else {
            const unsigned char trail = static_cast<unsigned char>(text[++i]);  // eaten even when invalid
            // An undefined pair and an invalid trail both end as 0 and give one '?' for the two
            // bytes, so B2 followed by the digit 1 loses the digit too.
            const unsigned short cp = isTrail(trail) ? kGbkToUnicode[pairIndex(b, trail)] : 0;
            out += cp != 0 ? static_cast<wchar_t>(cp) : kReplacement;
        }
    }
    return out;
}

// Each wchar_t is converted alone, without joining surrogate pairs. What GBK cannot express
// becomes '?', so the result may not convert back to the same text.
std::string qv_wcharToGbk(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size() * 2);
    for (wchar_t w : wide) {
        const unsigned long cp = static_cast<unsigned long>(w);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (w == kEuro) {
            out += '\x80';
        } else if (w == kByteFF) {
            out += '\xFF';
        } else if (cp > 0xFFFF || unicodeToGbk()[cp] == 0) {
            out += '?';
        } else {
            const unsigned short pair = unicodeToGbk()[cp];
            out += static_cast<char>(pair >> 8);
            out += static_cast<char>(pair & 0xFF);
        }
    }
    return out;
}

// Yields only code points up to U+FFFF, one wchar_t each. A valid four-byte sequence advances by a
// single byte, and its three continuation bytes then fail on their own, so F0 9F 98 80 turns into
// four '?'.
std::wstring qv_utf8ToWchar(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t used = qv_utf8Decode(text, i, cp);
        if (used == 0 && isEncodedSurrogate(text, i)) {
            out += kReplacement;
            i += 3;
        } else if (used == 0 || used == 4) {
            out += kReplacement;  // one '?' per byte that starts no valid sequence (or one GBK cannot reach)
            ++i;
        } else {
            out += static_cast<wchar_t>(cp);
            i += used;
        }
    }
    return out;
}

// Accepts wide text in UTF-16 or UTF-32 form: a high and low surrogate in a row are joined, and
// larger values are encoded directly. A surrogate without its partner becomes U+FFFD.
std::string qv_wcharToUtf8(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    for (size_t i = 0; i < wide.size(); ++i) {
        const unsigned long cp = static_cast<unsigned long>(wide[i]);
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        const bool low = cp >= 0xDC00 && cp <= 0xDFFF;
        if (high && i + 1 < wide.size()) {
            const unsigned long next = static_cast<unsigned long>(wide[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        if (high || low || cp > 0x10FFFF) {
            out += "\xEF\xBF\xBD";  // U+FFFD
        } else {
            appendUtf8(out, cp);  // beyond U+FFFF as a proper 4-byte sequence
        }
    }
    return out;
}

// Returns the number of bytes used, 1 to 4, or 0 at the end of the text and for a malformed
// sequence. code is written only on success, so callers must test the result before using it.
size_t qv_utf8Decode(std::string_view text, size_t at, char32_t& code) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Leads 0x80 to 0xC1 get length 0: they are continuation bytes, or C0 and C1, which could only
    // begin overlong forms.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() - at < length) return 0;
    // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t cp = lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[at + k]);
        if (!isContinuation(b)) return 0;
        cp = cp << 6 | (b & 0x3F);
    }
    // Indexed by length, so the first two entries only fill the places of 0 and 1. E0 80 80
    // decodes to 0, below 0x800, and is refused.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // below: an overlong form
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    code = cp;
    return length;
}

std::string qv_gbkToUtf8(const std::string& text) {
    return hasHighByte(text) ? qv_wcharToUtf8(qv_gbkToWchar(text)) : text;
}

std::string qv_utf8ToGbk(const std::string& text) {
    return hasHighByte(text) ? qv_wcharToGbk(qv_utf8ToWchar(text)) : text;
}

bool qv_isAscii(const std::string& text) {
    for (unsigned char c : text) {
        // The check ends at the first NUL, so high bytes after it do not count. Empty text is
        // ASCII as well.
        if (c == 0) return true;
        if (c >= 0x80) return false;
    }
    return true;
}

// Text made only of blanks comes back empty: begin reaches end and the second loop has nothing
// left to do.
std::string qv_stringTrim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string qv_stringToLower(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, which high bytes become where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty pieces at the start and in the middle are kept, but one after a final separator is
// dropped: "a,,b," gives "a", "" and "b". The result always holds at least one piece.
std::vector<std::string> qv_stringSplit(const std::string& text, const std::string& separator) {
    if (separator.empty()) return {text};  // an empty separator would never advance
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        // Searching resumes behind the whole separator, so matches never overlap: "aaa" split by
        // "aa" gives "" and "a".
        start = at + separator.size();
    }
    // The empty test covers text without a separator, including empty text, which gives one empty
    // piece.
    if (pieces.empty() || start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}
