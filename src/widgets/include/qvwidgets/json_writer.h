// qvwidgets/json_writer.h - QVSimpleJsoWriter: an indented JSON text in one
// forward pass, with no document tree.
//
// Purpose: the armature wrapper builds its armature JSON document with it.
// Dependencies: the C++ standard library only (no engine).
// Shape: construction opens the document's object ("{"). Each add writes one
// element: ",\n" (or "\n" for a container's first element), two spaces per
// open container, then for the P family "\"key\": ", then the value. Numbers
// use the default stream formatting (6 significant digits: 1.5, 60, 1e-05,
// 1.23457e+07); strings are written between quotes exactly as passed (no
// escaping: keys and strings must not hold quotes, backslashes or control
// characters). endObject/endArray/finishAll close the innermost container
// ("\n", the remaining indentation, the closer); they behave identically.
// Limits: at most 49 levels of nesting; the P/A families do not check that a
// keyed value sits in an object or an unkeyed one in an array.
// Lifetime: use a writer once: construct, add, close everything, take the text.
// Example:
//   QVSimpleJsoWriter w;
//   w.addNumberP("content_scale", 1);
//   w.addArrayP("armature_data"); w.addObjectA(); w.addStringP("name", "abc");
//   w.endObject(); w.endArray(); w.finishAll();
//   std::string text = w.getJsonString();  // "{\n  \"content_scale\": 1,\n ..."
#pragma once

#include <sstream>  // Required for: std::ostringstream (the output)
#include <stack>    // Required for: std::stack (closers, first-element flags)
#include <string>   // Required for: std::string (getJsonString)

class QVSimpleJsoWriter {
public:
    QVSimpleJsoWriter();  // writes "{" and opens the document's object (depth 1)

    // Keyed values (inside an object)
    void addNumberP(const char* key, double value);       // "key": 1.5
    void addStringP(const char* key, const char* value);  // "key": "value" (no escaping)
    void addBoolP(const char* key, bool value);           // "key": true / false
    void addNullP(const char* key);                       // "key": null
    void addObjectP(const char* key);                     // "key": { and opens it
    void addArrayP(const char* key);                      // "key": [ and opens it

    // Unkeyed values (inside an array)
    void addNumberA(double value);       // 1.5
    void addStringA(const char* value);  // "value" (no escaping)
    void addBoolA(bool value);           // true / false
    void addNullA();                     // null
    void addObjectA();                   // { and opens it
    void addArrayA();                    // [ and opens it

    // Closing: all three close the innermost open container; no-op when none is open
    void endObject();  // closes the innermost container
    void endArray();   // same as endObject
    void finishAll();  // same as endObject (the last call closes the document)

    std::string getJsonString() const;  // the text written so far
    int depth() const;                  // number of open containers

private:
    void writeHeader(const char* key);    // ",\n" or "\n", indentation, optional "key":
    void open(char opener, char closer);  // writes the opener, pushes closer and a first flag
    void close();                         // pops and writes "\n", indentation, closer
    void indent();                        // two spaces per open container

    std::stack<char> closers_;  // "}" or "]" per open container
    std::stack<bool> first_;    // true until the container's first element
    std::ostringstream out_;    // the text
};
