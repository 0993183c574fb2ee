// JSON text nested far deeper than any file of the game is refused whole, like a property list;
// ordinary text reads as the library reads it, and a syntax error says where without the
// library's error id.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/json_reader.h"

namespace {

using engine::JsonReader;

// `levels` values deep: containers inside containers, the innermost holding a number.
std::string nested(int levels, const char* open, const char* close) {
    std::string text;
    for (int i = 1; i < levels; ++i) text += open;
    text += "1";
    for (int i = 1; i < levels; ++i) text += close;
    return text;
}

TEST(JsonReaderTest, TextNestedPastTheLimitIsRefusedWhole) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a million arrays", nested(1000000, "[", "]")},
        {"objects in objects", nested(200000, "{\"k\":", "}")},
        {"one level past the limit", nested(JsonReader::kMaxDepth + 1, "[", "]")},
        {"deep inside an ordinary layout", "{\"kind\": \"Layout\", \"extra\": " + nested(100000, "[", "]") + "}"},
        {"never closed", std::string(300000, '[')},
    };
    for (const auto& c : cases) {
        std::string problem;
        const nlohmann::json read = JsonReader::parse(c.text, problem);
        EXPECT_TRUE(read.is_discarded()) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    std::string problem;
    JsonReader::parse(nested(600, "[", "]"), problem);
    EXPECT_EQ(problem, "nests deeper than 512 levels; not read");
}

TEST(JsonReaderTest, TextAtTheLimitReadsWhole) {
    std::string problem;
    const nlohmann::json read = JsonReader::parse(nested(JsonReader::kMaxDepth, "[", "]"), problem);
    ASSERT_FALSE(read.is_discarded()) << problem;
    EXPECT_TRUE(problem.empty());
    const nlohmann::json* inner = &read;
    int depth = 1;
    while (inner->is_array()) {
        inner = &inner->front();
        ++depth;
    }
    EXPECT_EQ(depth, JsonReader::kMaxDepth);
    EXPECT_EQ(*inner, 1);
}

TEST(JsonReaderTest, OrdinaryTextAndSyntaxErrors) {
    std::string problem;
    const nlohmann::json read = JsonReader::parse(R"({"point": 30, "names": ["a", {"b": null}]})", problem);
    EXPECT_EQ(read.at("point"), 30);
    EXPECT_EQ(read.at("names").at(1).at("b"), nullptr);
    EXPECT_TRUE(problem.empty());

    EXPECT_TRUE(JsonReader::parse(R"({"point": 30,)", problem).is_discarded());
    EXPECT_EQ(problem.rfind("not JSON: ", 0), 0u) << problem;
    EXPECT_EQ(problem.find("[json.exception"), std::string::npos) << problem;
    EXPECT_NE(problem.find("line 1"), std::string::npos) << problem;
}

}  // namespace
