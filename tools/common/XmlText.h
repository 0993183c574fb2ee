#pragma once
// Character data of the XML property lists the tools read and write.

#include <string>
#include <string_view>

namespace tools {

class XmlText final {
public:
    // Escapes & < > " so any text is safe inside an element or an attribute.
    static std::string escape(std::string_view text);
    // Resolves the five named entities and numeric references (&#12354; &#x3042;);
    // an unknown or broken reference is kept as written.
    static std::string unescape(std::string_view text);
};

}  // namespace tools
