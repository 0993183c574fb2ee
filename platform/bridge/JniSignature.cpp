/*
 * Parses a JNI signature from left to right into parameter types and a result, then matches
 * argument kinds and integer ranges against the parameters. One reader, readType, handles a field
 * type and advances a shared position, so parse only has to deal with the brackets, the void
 * result and the end of the text. A failure at one point makes the whole parse empty, so no
 * half-read signature gets out.
 */
#include "platform/bridge/JniSignature.h"

#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr std::string_view kStringClass = "Ljava/lang/String;";

// Reads one field type at pos and moves past it; empty on a malformed type.
std::optional<JniType> readType(std::string_view text, size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const char code = text[pos++];
    switch (code) {
        case 'Z': return JniType::Boolean;
        case 'B': return JniType::Byte;
        case 'C': return JniType::Char;
        case 'S': return JniType::Short;
        case 'I': return JniType::Int;
        case 'J': return JniType::Long;
        case 'F': return JniType::Float;
        case 'D': return JniType::Double;
        case 'L': {
            const size_t end = text.find(';', pos);
            // Refuses a class without its closing semicolon, and an empty name as in "L;".
            if (end == std::string_view::npos || end == pos) return std::nullopt;
            // Takes the name with its L and semicolon: for a string type at index 0, pos is 1 and
            // end is 17, giving the 18 characters compared below.
            const std::string_view whole = text.substr(pos - 1, end - pos + 2);
            pos = end + 1;
            return whole == kStringClass ? JniType::String : JniType::OtherObject;
        }
        case '[': {
            // Recursion reads the element type just to check it and move pos past it, so "[[I" is
            // consumed whole and counts as one object.
            if (!readType(text, pos)) return std::nullopt;
            return JniType::OtherObject;
        }
        default: return std::nullopt;
    }
}

bool inRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

bool fits(JniType type, const JavaArg& arg) {
    const JavaArg::Kind kind = arg.kind();
    switch (type) {
        case JniType::Boolean: return kind == JavaArg::Kind::Bool;
        case JniType::Byte:
            // An integer is refused rather than narrowed: 127 fits a byte, 128 does not.
            return kind == JavaArg::Kind::Integer &&
                   inRange(arg.integer(), std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max());
        case JniType::Char:
            return kind == JavaArg::Kind::Integer && inRange(arg.integer(), 0, std::numeric_limits<uint16_t>::max());
        case JniType::Short:
            return kind == JavaArg::Kind::Integer &&
                   inRange(arg.integer(), std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        case JniType::Int:
            return kind == JavaArg::Kind::Integer &&
                   inRange(arg.integer(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        case JniType::Long: return kind == JavaArg::Kind::Integer;
        // Only a Real is taken, so an Integer argument does not pass for a float or double.
        case JniType::Float:
        case JniType::Double: return kind == JavaArg::Kind::Real;
        case JniType::String: return kind == JavaArg::Kind::Text;
        case JniType::Void:
        case JniType::OtherObject: return false;  // objects other than strings cannot be made from our arguments
    }
    return false;
}

}  // namespace

std::optional<JniSignature> JniSignature::parse(std::string_view text) {
    if (text.empty() || text.front() != '(') return std::nullopt;
    JniSignature signature;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        const std::optional<JniType> type = readType(text, pos);
        if (!type) return std::nullopt;
        signature.parameters_.push_back(*type);
    }
    // The loop ran off the end without meeting ')', as with "(I".
    if (pos >= text.size()) return std::nullopt;
    ++pos;  // past ')'
    // V is handled here and not in readType, which keeps void out of parameters and arrays: "(V)V"
    // fails.
    if (pos < text.size() && text[pos] == 'V') {
        signature.result_ = JniType::Void;
        ++pos;
    } else {
        const std::optional<JniType> type = readType(text, pos);
        if (!type) return std::nullopt;
        signature.result_ = *type;
    }
    // Text left after the result, as in "()VI", makes the signature malformed.
    if (pos != text.size()) return std::nullopt;
    return signature;
}

bool JniSignature::accepts(const std::vector<JavaArg>& args) const {
    // Equal counts must be settled first, since the loop indexes both lists with one i.
    if (args.size() != parameters_.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!fits(parameters_[i], args[i])) return false;
    }
    return true;
}

}  // namespace engine
