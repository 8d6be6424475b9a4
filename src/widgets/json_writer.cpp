// json_writer.cpp - QVSimpleJsoWriter: one forward pass, no tree (see the header).
#include "qvwidgets/json_writer.h"

namespace {
constexpr int kMaxDepth = 49;  // two spaces a level within a 100-character indentation line
}

// The root object counts as a level, so depth() starts at 1 and the root needs a closing call of
// its own.
QVSimpleJsoWriter::QVSimpleJsoWriter() {
    out_ << '{';
    closers_.push('}');
    first_.push(true);
}

void QVSimpleJsoWriter::indent() {
    int levels = depth() < kMaxDepth ? depth() : kMaxDepth;
    for (int i = 0; i < levels; ++i) out_ << "  ";
}

// The first entry of a container gets a line break alone, later ones a comma too: with a then b, a
// clears the flag and b finds it false, so no comma trails. A null key means an array element.
void QVSimpleJsoWriter::writeHeader(const char* key) {
    if (!first_.empty() && first_.top()) {
        first_.top() = false;
        out_ << '\n';
    } else {
        out_ << ",\n";
    }
    indent();
    if (key) out_ << '"' << key << "\": ";
}

// writeHeader must have run before this, while the parent's flag and depth were still on top; the
// pushes make the next entry the first of its container, one level deeper.
void QVSimpleJsoWriter::open(char opener, char closer) {
    out_ << opener;
    first_.push(true);
    closers_.push(closer);
}

// endObject and endArray do the same, since the bracket comes from the stack. Popping before
// indent() lines it up with the entry that opened the container.
void QVSimpleJsoWriter::close() {
    if (closers_.empty()) return;
    first_.pop();
    char closer = closers_.top();
    closers_.pop();
    out_ << '\n';
    indent();
    out_ << closer;
}

void QVSimpleJsoWriter::addNumberP(const char* key, double value) {
    writeHeader(key);
    out_ << value;
}
void QVSimpleJsoWriter::addStringP(const char* key, const char* value) {
    writeHeader(key);
    // A null pointer is written as an empty string; addNullP writes the JSON null.
    out_ << '"' << (value ? value : "") << '"';
}
void QVSimpleJsoWriter::addBoolP(const char* key, bool value) {
    writeHeader(key);
    out_ << (value ? "true" : "false");
}
void QVSimpleJsoWriter::addNullP(const char* key) {
    writeHeader(key);
    out_ << "null";
}
void QVSimpleJsoWriter::addObjectP(const char* key) {
    writeHeader(key);
    open('{', '}');
}
void QVSimpleJsoWriter::addArrayP(const char* key) {
    writeHeader(key);
    open('[', ']');
}

void QVSimpleJsoWriter::addNumberA(double value) {
    writeHeader(nullptr);
    out_ << value;
}
void QVSimpleJsoWriter::addStringA(const char* value) {
    writeHeader(nullptr);
    out_ << '"' << (value ? value : "") << '"';
}
void QVSimpleJsoWriter::addBoolA(bool value) {
    writeHeader(nullptr);
    out_ << (value ? "true" : "false");
}
void QVSimpleJsoWriter::addNullA() {
    writeHeader(nullptr);
    out_ << "null";
}
void QVSimpleJsoWriter::addObjectA() {
    writeHeader(nullptr);
    open('{', '}');
}
void QVSimpleJsoWriter::addArrayA() {
    writeHeader(nullptr);
    open('[', ']');
}

void QVSimpleJsoWriter::endObject() { close(); }
void QVSimpleJsoWriter::endArray() { close(); }
void QVSimpleJsoWriter::finishAll() { close(); }

std::string QVSimpleJsoWriter::getJsonString() const { return out_.str(); }
int QVSimpleJsoWriter::depth() const { return static_cast<int>(closers_.size()); }
