#pragma once
// Reads a JNI method signature such as "(Ljava/lang/String;JJ)V" and checks arguments against it,
// so a bridge that passes the wrong kinds fails its lookup here instead of misbehaving on a phone.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/java_bridge.h"

namespace engine {

enum class JniType { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, String, OtherObject };

class JniSignature final {
public:
    // Empty when the text is not a well-formed method signature.
    static std::optional<JniSignature> parse(std::string_view text);

    const std::vector<JniType>& parameters() const { return parameters_; }
    JniType result() const { return result_; }
    // Same count and each argument of a kind (and range) its parameter can take.
    bool accepts(const std::vector<JavaArg>& args) const;

private:
    JniSignature() = default;

    std::vector<JniType> parameters_;
    JniType result_ = JniType::Void;
};

}  // namespace engine
