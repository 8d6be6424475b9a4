/*
 * Draws a board as text, one character per cell, for the commands that print to people. printBoard
 * walks the rows and boardGlyphs a flat list such as the ball queue; both take each character from
 * glyph, so the two always agree.
 */
#include "board_print.h"

#include <unistd.h>  // Required for: isatty

#include <algorithm>  // Required for: std::max
#include <iomanip>
#include <ostream>

#include "board/bub_base.h"

namespace {

// Colour 0..6 as its digit in a distinct terminal colour; 7 rainbow '+',
// 8 bomb '@', 9 question mark '?', empty '.'.
std::string glyph(int byte, bool color) {
    // Indexed by the colour byte, hence the range check before its use; the special balls stay
    // uncoloured.
    static const char* const kAnsi[7] = {"31", "32", "33", "34", "35", "36", "37"};
    if (byte >= 0 && byte <= 6) {
        const std::string digit(1, static_cast<char>('0' + byte));
        return color ? "\x1b[1;" + std::string(kAnsi[byte]) + "m" + digit + "\x1b[0m" : digit;
    }
    if (byte == BubBase::kRainbow) return "+";
    if (byte == BubBase::kBomb) return "@";
    if (byte == BubBase::kUnknow) return "?";
    return ".";
}

}  // namespace

bool stdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::string boardGlyphs(const int* bytes, int count, bool color) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? " " : "") + glyph(bytes[i], color);
    return s;
}

void printBoard(std::ostream& out, const BubBase& b, int markCell, bool color) {
    const int rows = std::max(b.rowNum, b.newH()) + 1;  // one empty row under the board
    for (int r = 0; r < rows && r < BubBase::kMaxRows; ++r) {
        // A cell takes two characters, so one extra space shifts an odd row by half a cell.
        out << std::setw(3) << r << " |" << (r % 2 ? " " : "");
        for (int c = 0; c < BubBase::kCols; ++c) {
            // Cells are numbered row by row; a markCell of -1 matches none.
            const int cell = r * BubBase::kCols + c;
            out << ' ' << (cell == markCell ? std::string("*") : glyph(b.board[cell], color));
        }
        out << "\n";
    }
}
