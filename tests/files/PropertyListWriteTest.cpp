/*
 * Writes value maps as property lists and reads them back with getValueMapFromFile, relying on map
 * equality to catch any lost or altered entry. The raw text is checked as well where a round trip
 * would not reveal the format. Targets are full paths under tempFolder, and logLines shows whether
 * a write had something to report.
 */
#include "FilesTest.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Built afresh on each call, so a test can write one copy and compare with another. The entries
// are ones a writer easily spoils: both int64 limits, 0.1 beside the widened 0.1f, a subnormal
// real, 1.0 that must return as a real and not an integer, outer blanks, a line break and empty
// containers. It holds no null, because nulls are not written and equality would fail.
ValueMap manifest() {
    return ValueMap{
        {"frames", Value(ValueMap{
                       {"batch.png", Value(ValueMap{{"frame", Value("{{0,0},{32,32}}")}, {"rotated", Value(false)}})},
                       {"プレイ中.png", Value(ValueMap{{"frame", Value("{{32,0},{16,16}}")}, {"rotated", Value(true)}})},
                   })},
        {"metadata", Value(ValueMap{{"format", Value(2)}, {"textureFileName", Value("common.png")}})},
        {"numbers", Value(ValueVector{
                        Value(std::numeric_limits<int64_t>::max()), Value(std::numeric_limits<int64_t>::min()),
                        Value(-1), Value(0), Value(0.1), Value(static_cast<double>(0.1f)), Value(1e300),
                        Value(-4.9e-324), Value(1.0)})},
        {"texts", Value(ValueVector{Value(""), Value("無量大数"), Value("<&> \"quoted\" 'single'"),
                                    Value("  spaced  "), Value("line\nbreak")})},
        {"empty map", Value(ValueMap{})},
        {"empty list", Value(ValueVector{})},
    };
}

class PropertyListWriteTest : public FilesTest {};

TEST_F(PropertyListWriteTest, WrittenMapReadsBackEqual) {
    const std::string path = tempFolder + "sheets/common.plist";
    ASSERT_TRUE(FileUtils::writeValueMapToFile(manifest(), path));
    EXPECT_EQ(FileUtils::getValueMapFromFile(path), manifest());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PropertyListWriteTest, OutputIsAnXmlPropertyList) {
    const std::string path = tempFolder + "common.plist";
    ASSERT_TRUE(FileUtils::writeValueMapToFile(manifest(), path));
    const std::string text = readDirectly(path);
    // Reading back cannot prove the format, since a binary list reads the same as an XML one.
    EXPECT_THAT(text, StartsWith("<?xml"));
    EXPECT_THAT(text, HasSubstr("<key>プレイ中.png</key>"));
    EXPECT_THAT(text, HasSubstr("<integer>-1</integer>"));
    EXPECT_THAT(text, HasSubstr("&lt;&amp;&gt;"));
}

TEST_F(PropertyListWriteTest, NullsAreLeftOutWithOneLine) {
    // The nulls sit at two depths, one as a map entry and one inside a list, yet they share a
    // single line that carries their count.
    const ValueMap withNulls{{"kept", Value(1)}, {"dropped", Value()}, {"list", Value(ValueVector{Value(), Value(2)})}};
    const std::string path = tempFolder + "nulls.plist";
    ASSERT_TRUE(FileUtils::writeValueMapToFile(withNulls, path));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("nulls.plist"));
    EXPECT_THAT(logLines[0], HasSubstr("2 null"));

    // Dropping a null from a list moves later items up: 2 was at index 1 and returns at index 0.
    const ValueMap expected{{"kept", Value(1)}, {"list", Value(ValueVector{Value(2)})}};
    EXPECT_EQ(FileUtils::getValueMapFromFile(path), expected);
}

TEST_F(PropertyListWriteTest, ReadFixtureSurvivesARewrite) {
    useFixtureFolder();
    ValueMap settings = FileUtils::getValueMapFromFile("sample.plist");
    settings.erase("stamp");  // dates and data read as null, which cannot be written back
    settings.erase("blob");
    ASSERT_TRUE(FileUtils::writeValueMapToFile(settings, tempFolder + "settings_server.plist"));
    EXPECT_EQ(FileUtils::getValueMapFromFile(tempFolder + "settings_server.plist"), settings);
}

TEST_F(PropertyListWriteTest, RelativeTargetIsRefused) {
    // Refusal is reported both ways, by the false result and by one log line.
    EXPECT_FALSE(FileUtils::writeValueMapToFile(manifest(), "common.plist"));
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
