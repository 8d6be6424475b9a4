// The board for people: one glyph per cell, odd rows shifted half a cell,
// colours in ANSI when the output is a terminal.
#pragma once

#include <iosfwd>
#include <string>

class BubBase;

bool stdoutIsTerminal();
std::string boardGlyphs(const int* bytes, int count, bool color);                // glyphs separated by spaces
void printBoard(std::ostream& out, const BubBase& b, int markCell, bool color);  // markCell shown as '*'
