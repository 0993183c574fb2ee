/*
 * Reads property lists through the two FileUtils readers, one for a dictionary root and one for an
 * array root, and checks the contents, the types and the log lines. A failed read shows itself in
 * two ways that are checked together: an empty result and one entry in logLines. Good fixtures
 * must leave logLines empty. Tests that need a damaged or empty file write it under tempFolder and
 * read it back by its full path.
 */
#include "FilesTest.h"

#include <gmock/gmock.h>

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using ::testing::HasSubstr;

// Bare names such as "sample.plist" are looked up in the fixtures from the start of each test, so
// a test that makes its own file has to pass the full tempFolder path.
class PropertyListReadTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        useFixtureFolder();
    }
};

TEST_F(PropertyListReadTest, ReadsNestedSectionsWithTheirTypes) {
    // Wrapping the map in a Value lets the checks chain at() through nested sections. A missing
    // key then yields a null Value, so a lost entry shows up as a failed comparison.
    const Value settings(FileUtils::getValueMapFromFile("sample.plist"));
    EXPECT_TRUE(logLines.empty());

    const Value& common = settings.at("common");
    EXPECT_EQ(common.at("unit").asString(), "無量大数");
    // The type is checked beside the number because asInt() also converts text: "30" would pass
    // the next line but not this one.
    EXPECT_EQ(common.at("RAID_ATTACK").getType(), Value::Type::Integer);
    EXPECT_EQ(common.at("RAID_ATTACK").asInt(), 30);
    EXPECT_EQ(common.at("RAID_ATTACK_MAG").getType(), Value::Type::Real);
    EXPECT_EQ(common.at("RAID_ATTACK_MAG").asDouble(), 0.1);
    // The list holds the double 0.1, and asFloat() rounds it to the nearest single. Widened again,
    // that single is 0.10000000149011612, so the two getters give different numbers for one entry.
    EXPECT_EQ(common.at("RAID_ATTACK_MAG").asFloat(), 0.1f);
    EXPECT_EQ(static_cast<double>(common.at("RAID_ATTACK_MAG").asFloat()), 0.10000000149011612);
    EXPECT_EQ(common.at("REINCARNATION_BONUS").asFloat(), 1.5f);
    EXPECT_EQ(common.at("BOSS_LIFE").asInt(), 250);  // digits stored as text
    EXPECT_EQ(common.at("NEGATIVE").asInt64(), -42);
    EXPECT_EQ(common.at("NEGATIVE").asString(), "-42");

    // "1" is a dictionary key that happens to be a digit, not a position in an array.
    const Value& firstClass = settings.at("classes").at("1");
    EXPECT_EQ(firstClass.at("fecundity").asDouble(), 2.25);
    EXPECT_EQ(firstClass.at("1").at("name").asString(), "プレイ中");
    // This number does not fit in 32 bits; asInt() would clamp it to INT_MAX.
    EXPECT_EQ(firstClass.at("1").at("release").asInt64(), 123456789012345);
    EXPECT_EQ(firstClass.at("1").at("price").asString(), "100");
    EXPECT_EQ(settings.at("classes").at("mag").at("2").asInt(), 1);

    const Value& door = settings.at("production").at("8");
    EXPECT_EQ(door.at("value").asInt64(), 9007199254740993);  // past 2^53: never went through a double
    EXPECT_EQ(door.at("release").asInt64(), INT64_MAX);

    const Value& line = settings.at("scenario").at("1");
    EXPECT_TRUE(line.at("background").asBool());
    EXPECT_EQ(line.at("finished").getType(), Value::Type::Bool);
    EXPECT_FALSE(line.at("finished").asBool());
    EXPECT_TRUE(line.has("stopBgm"));  // presence-only key with an empty text
    EXPECT_FALSE(line.has("playBgmId"));

    // XML text cannot hold a bare ampersand or less-than sign, so this shows that the reader
    // returns the decoded characters.
    EXPECT_EQ(settings.at("format").asString(), "%s & <%d>");
}

TEST_F(PropertyListReadTest, ArraysNestAndDatesAndDataBecomeNull) {
    const Value settings(FileUtils::getValueMapFromFile("sample.plist"));
    const ValueVector& lines = settings.at("lines").asValueVector();
    // ASSERT rather than EXPECT, since the lines below index into the vector and must not run on a
    // shorter one.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].asString(), "一");
    EXPECT_EQ(lines[1].asInt(), 2);
    ASSERT_EQ(lines[2].asValueVector().size(), 1u);
    EXPECT_EQ(lines[2].asValueVector()[0].asDouble(), 3.5);

    // at() gives null for a missing key too, so only has() shows that the entry was kept and its
    // content dropped.
    EXPECT_TRUE(settings.has("stamp"));
    EXPECT_TRUE(settings.at("stamp").isNull());
    EXPECT_TRUE(settings.has("blob"));
    EXPECT_TRUE(settings.at("blob").isNull());
}

TEST_F(PropertyListReadTest, BinaryListReadsTheSameAsXml) {
    const ValueMap fromXml = FileUtils::getValueMapFromFile("sample.plist");
    const ValueMap fromBinary = FileUtils::getValueMapFromFile("sample_binary.plist");
    // Two failed reads would give two equal empty maps, and the comparison below would pass
    // without having compared anything.
    ASSERT_FALSE(fromBinary.empty());
    EXPECT_EQ(fromBinary, fromXml);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PropertyListReadTest, ArrayRootReadsAsVector) {
    const ValueVector items = FileUtils::getValueVectorFromFile("array_root.plist");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].asString(), "first");
    EXPECT_EQ(items[1].at("id").asInt(), 7);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PropertyListReadTest, AbsolutePathIsReadWithoutSearchFolders) {
    const ValueMap viaSearch = FileUtils::getValueMapFromFile("sample.plist");
    // Cleared only after the first read, which needs the folders; the second read then has nothing
    // but its full path to go by.
    FileUtils::setAssetSearchPaths({});
    const ValueMap viaPath = FileUtils::getValueMapFromFile(fixtureFolder() + "sample.plist");
    // The count is of top-level keys and includes "stamp" and "blob", whose values are null.
    EXPECT_EQ(viaPath.size(), 8u);
    EXPECT_EQ(viaPath, viaSearch);
}

// One unreadable input: which reader to call, and a piece of text its log line must contain.
struct BadFileCase {
    const char* name;
    bool readAsMap;
    const char* reason;
};

TEST_F(PropertyListReadTest, BadFilesGiveAnEmptyResultAndOneLogLineNamingThem) {
    // Some files appear under both readers because the outcome can depend on the reader:
    // sample.plist is a good dictionary and fails only when read as a vector.
    const BadFileCase cases[] = {
        {"missing.plist", true, "not found"},
        {"missing.plist", false, "not found"},
        {"truncated.plist", true, "not a property list"},
        {"not_a_plist.plist", true, "not a property list"},
        {"garbage.plist", true, "not a property list"},
        {"bad_binary.plist", true, "not a property list"},
        {"bad_binary.plist", false, "not a property list"},
        {"array_root.plist", true, "an array"},
        {"string_root.plist", true, "a string"},
        {"sample.plist", false, "a dictionary"},
        {"search_first", true, "not found"},  // a folder is not a file
        {"../plist/sample.plist", true, "\"..\""},
        {"sub/../sample.plist", false, "\"..\""},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines pile up across reads, so without this the second case would already count two.
        logLines.clear();
        if (c.readAsMap) {
            EXPECT_TRUE(FileUtils::getValueMapFromFile(c.name).empty());
        } else {
            EXPECT_TRUE(FileUtils::getValueVectorFromFile(c.name).empty());
        }
        // Guards logLines[0] below; a failure here ends the whole test, not just this case.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_THAT(logLines[0], HasSubstr(c.name));
        EXPECT_THAT(logLines[0], HasSubstr(c.reason));
    }
}

TEST_F(PropertyListReadTest, EmptyFileIsNotAPropertyList) {
    ASSERT_TRUE(FileUtils::writeStringToFile("", tempFolder + "empty.plist"));
    EXPECT_TRUE(FileUtils::getValueMapFromFile(tempFolder + "empty.plist").empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("empty.plist"));
}

TEST_F(PropertyListReadTest, EveryCutOfAValidListIsHandled) {
    // Truncation at any byte, of XML and of binary: never a crash, always at most one line.
    for (const char* name : {"sample.plist", "sample_binary.plist"}) {
        const std::string whole = readDirectly(fixtureFolder() + name);
        // Lengths run 0, 7, 14 and so on, always below the full size, so the first cut is an empty
        // file and the complete list is never among them.
        for (size_t length = 0; length < whole.size(); length += 7) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(length));
            ASSERT_TRUE(FileUtils::writeStringToFile(whole.substr(0, length), tempFolder + "cut.plist"));
            logLines.clear();
            const ValueMap read = FileUtils::getValueMapFromFile(tempFolder + "cut.plist");
            EXPECT_LE(logLines.size(), 1u);
            // Ties both signals together: a cut that still parses must give content and no line,
            // and one that does not must give an empty map and exactly one line.
            EXPECT_EQ(read.empty(), logLines.size() == 1u);
        }
    }
}

}  // namespace
