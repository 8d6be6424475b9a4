// engine/text_node.h - what every node that shows a text answers.
//
// Labels implement it, so tools and tests can read the text on screen
// without knowing the label's kind:
//   if (auto* t = dynamic_cast<const hx::TextNode*>(node)) t->getString();
#pragma once

#include <string>

namespace hx {

class TextNode {
public:
    virtual ~TextNode() = default;
    virtual const std::string& getString() const = 0;  // UTF-8, as set
};

}  // namespace hx
