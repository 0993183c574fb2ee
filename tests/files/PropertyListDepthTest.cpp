// Property lists nested far deeper than any file of the game, or binary ones whose shared objects
// would be copied into far more values: refused whole with one log line naming the file, never a
// crash, in XML and in binary form.

#include "FilesTest.h"

#include <gmock/gmock.h>

#include <cstdint>

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using ::testing::HasSubstr;

// The deepest list that is still read. The expected log texts below spell out 512, so they have to
// change together with it.
constexpr int kLimit = 512;

std::string xmlList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// A dictionary whose entry "a" holds an array, which holds an array... `levels` values deep in all.
std::string nestedXml(int levels, const std::string& between = "") {
    // The dictionary is the first level, so the loops start at 1: three levels give a dictionary
    // and two nested arrays. `between` follows each opening tag and has no counterpart on the
    // closing side.
    std::string body = "<dict><key>a</key>";
    for (int i = 1; i < levels; ++i) body += "<array>" + between;
    for (int i = 1; i < levels; ++i) body += "</array>";
    return xmlList(body + "</dict>");
}

// Highest byte first, as binary property lists store numbers: 258 in a width of 4 becomes 00 00 01
// 02.
void appendBigEndian(std::string& bytes, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The offset table and the trailer after the objects: `width`-byte offsets and references, one
// object per offset, the first at the top.
void appendTable(std::string& bytes, const std::vector<uint64_t>& offsets, int width) {
    // Taken before anything is appended, because the table begins where the objects end and the
    // trailer must point there.
    const uint64_t table = bytes.size();
    for (uint64_t offset : offsets) appendBigEndian(bytes, offset, width);
    // From here on the trailer takes 32 bytes: 6 unused, two widths, then the object count, the
    // top object and the table's position at 8 bytes each. A reader starts from these last bytes,
    // so their order and size are fixed.
    bytes.append(6, '\0');
    bytes.push_back(static_cast<char>(width));
    bytes.push_back(static_cast<char>(width));
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
}

// A binary list of `levels` arrays, each holding the next one; `lastRefersTo` makes the
// innermost hold an earlier one instead of nothing.
std::string nestedBinary(int levels, int lastRefersTo = -1) {
    // Two-byte references would end at 65,535, too few for the 100,000 arrays asked for below.
    constexpr int kWidth = 4;
    std::string bytes = "bplist00";
    std::vector<uint64_t> offsets;
    for (int i = 0; i < levels; ++i) {
        // Recorded before the object is written, so that object number i is found at offsets[i].
        offsets.push_back(bytes.size());
        const bool last = i + 1 == levels;
        if (last && lastRefersTo < 0) {
            // The high half of the byte marks an array and the low half holds its count: A0 is
            // empty, A1 has one reference following.
            bytes.push_back(static_cast<char>(0xA0));
        } else {
            bytes.push_back(static_cast<char>(0xA1));
            appendBigEndian(bytes, last ? static_cast<uint64_t>(lastRefersTo) : static_cast<uint64_t>(i + 1), kWidth);
        }
    }
    appendTable(bytes, offsets, kWidth);
    return bytes;
}

// A binary list of `levels` arrays, each holding the next one `fanout` times (the innermost is
// empty): a few bytes a level that stand for fanout^levels values once each copy is made.
std::string sharedBinary(int levels, int fanout) {
    constexpr int kWidth = 4;
    std::string bytes = "bplist00";
    std::vector<uint64_t> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets.push_back(bytes.size());
        const int references = i + 1 == levels ? 0 : fanout;
        // The low half can state a count up to 14; 15 means that the count follows as an integer
        // object. For 5,000 references the bytes are AF 12 00 00 13 88.
        if (references < 15) {
            bytes.push_back(static_cast<char>(0xA0 | references));
        } else {
            bytes.push_back(static_cast<char>(0xAF));
            bytes.push_back(static_cast<char>(0x12));  // the count as a 4-byte integer
            appendBigEndian(bytes, static_cast<uint64_t>(references), 4);
        }
        for (int r = 0; r < references; ++r) appendBigEndian(bytes, static_cast<uint64_t>(i + 1), kWidth);
    }
    appendTable(bytes, offsets, kWidth);
    return bytes;
}

// Counts the value itself plus everything inside its arrays; whatever is not an array counts as
// one. Two arrays of two empty arrays inside one array give 1 + 2 + 4 = 7.
uint64_t valuesIn(const Value& value) {
    uint64_t count = 1;
    if (value.getType() == Value::Type::Vector) {
        for (const Value& item : value.asValueVector()) count += valuesIn(item);
    }
    return count;
}

// Follows the first item of each array in a loop, which suffices because the nested lists here
// hold one item per level. An empty array still counts as a level.
int depthOf(const Value& value) {
    int depth = 1;
    const Value* inner = &value;
    while (inner->getType() == Value::Type::Vector && !inner->asValueVector().empty()) {
        inner = &inner->asValueVector().front();
        ++depth;
    }
    return depth;
}

// Each case writes a list, reads it back and looks at logLines. Clearing the lines in the helpers
// lets a case count only its own.
class PropertyListDepthTest : public FilesTest {
protected:
    // Returns an absolute path, so reading needs no search folders, and the tests can look for
    // that path in the log line.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = tempFolder + name;
        EXPECT_TRUE(FileUtils::writeStringToFile(bytes, path));
        logLines.clear();
        return path;
    }
    void expectRefusedWithOneLine(const std::string& path, const char* what) {
        EXPECT_TRUE(FileUtils::getValueMapFromFile(path).empty()) << what;
        // A failed ASSERT leaves only this helper, so the caller's loop goes on with the next
        // case; the lines left over are cleared by the next write.
        ASSERT_EQ(logLines.size(), 1u) << what;
        EXPECT_THAT(logLines[0], HasSubstr(path)) << what;
        EXPECT_THAT(logLines[0], HasSubstr("deeper than 512")) << what;
        logLines.clear();
    }
};

// The hidden closing tags would make a naive count of tags fall back at each level and miss the
// depth. Two cases are also malformed, one with <x> left open and one with arrays never closed,
// yet the line must still speak of the depth.
TEST_F(PropertyListDepthTest, AHostileXmlListIsRefusedWithOneLineNamingIt) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"60,000 arrays (450 KB)", nestedXml(60000)},
        {"dictionaries in dictionaries", xmlList([] {
             std::string body;
             for (int i = 0; i < 20000; ++i) body += "<dict><key>k</key>";
             body += "<string>end</string>";
             for (int i = 0; i < 20000; ++i) body += "</dict>";
             return body;
         }())},
        {"closing tags hidden in comments", nestedXml(2000, "<!-- </array></array></array> -->")},
        {"closing tags hidden in a quoted attribute", nestedXml(2000, "<x a='</array>'>")},
        {"never closed", xmlList("<dict><key>a</key>" + [] {
             std::string open;
             for (int i = 0; i < 30000; ++i) open += "<array>";
             return open;
         }())},
    };
    for (const auto& c : cases) expectRefusedWithOneLine(write("deep.plist", c.bytes), c.what);
}

TEST_F(PropertyListDepthTest, AHostileBinaryListIsRefusedWithOneLineNamingIt) {
    const std::string binary = nestedBinary(100000);
    expectRefusedWithOneLine(write("deep_binary.plist", binary), "100,000 arrays");
    // The list's top object is an array, so it is read as a vector too: the refusal must not hang
    // on which kind the caller asked for.
    EXPECT_TRUE(FileUtils::getValueVectorFromFile(tempFolder + "deep_binary.plist").empty());
}

TEST_F(PropertyListDepthTest, TheLimitLiesAt512LevelsInBothForms) {
    const std::string xmlAtLimit = write("at_limit.plist", nestedXml(kLimit));
    const Value read(FileUtils::getValueMapFromFile(xmlAtLimit));
    EXPECT_TRUE(logLines.empty());
    // depthOf sees the 511 arrays under "a"; the dictionary around them adds the last level.
    EXPECT_EQ(1 + depthOf(read.at("a")), kLimit);
    expectRefusedWithOneLine(write("past_limit.plist", nestedXml(kLimit + 1)), "XML, one level past");

    // The binary form has no dictionary around it: all 512 levels are arrays, so the depth is
    // compared without adding one.
    const std::string binaryAtLimit = write("at_limit_binary.plist", nestedBinary(kLimit));
    const engine::ValueVector vector = FileUtils::getValueVectorFromFile(binaryAtLimit);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(depthOf(Value(vector)), kLimit);
    logLines.clear();
    EXPECT_TRUE(FileUtils::getValueVectorFromFile(write("past_binary.plist", nestedBinary(kLimit + 1))).empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("deeper than 512"));
}

TEST_F(PropertyListDepthTest, ABinaryListThatHoldsItselfIsNotAPropertyList) {
    // Objects 0 to 48 each hold the next, and object 49 points back to 10. Following the
    // references would never end, and the answer must be the malformed-list message, not the one
    // about depth.
    const std::string path = write("loop.plist", nestedBinary(50, /*lastRefersTo=*/10));
    EXPECT_TRUE(FileUtils::getValueVectorFromFile(path).empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("is not a property list"));
}

TEST_F(PropertyListDepthTest, CommentsDeclarationsAndCdataDoNotCountAsLevels) {
    // The entity's quoted "<>" puts angle brackets inside the declaration, so skipping to the
    // first ">" would stop too early.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY e \"<>\"> ]>\n<plist version=\"1.0\">";
    text += "<dict><key>a</key><string><![CDATA[";
    for (int i = 0; i < 1000; ++i) text += "<array>";
    text += "]]></string><!-- ";
    for (int i = 0; i < 1000; ++i) text += "<dict>";
    text += " --><key>b</key><array/></dict></plist>\n";
    const Value read(FileUtils::getValueMapFromFile(write("commented.plist", text)));
    // "b" comes after both runs of false tags, so finding it shows that the list was read to its
    // end. Either run alone, at 1,000 tags, would pass the limit of 512 if counted.
    EXPECT_TRUE(read.has("b")) << "a thousand tags in a comment and in CDATA leave the list shallow";
    EXPECT_TRUE(logLines.empty()) << (logLines.empty() ? "" : logLines[0]);
}

// The total is the sum over the levels, 1 + fanout + fanout^2 and so on. Three levels of 5,000
// make 25,005,001 values from just three objects, while two levels make 5,001. The 18- and
// 17-level cases lie on either side of the 200,000 limit, and none is deep enough to meet the
// depth limit instead.
TEST_F(PropertyListDepthTest, ABinaryListWhoseSharedObjectsWouldMakeTooManyValuesIsRefused) {
    const struct {
        const char* what;
        int levels;
        int fanout;
        uint64_t values;  // 0: refused
    } cases[] = {
        {"two of the next, 64 levels deep (2^64 values in 600 bytes)", 64, 2, 0},
        {"one array shared 5,000 times, three levels", 3, 5000, 0},
        {"two of the next, 18 levels (262,143 values)", 18, 2, 0},
        {"two of the next, 17 levels (131,071 values)", 17, 2, 131071},
        {"one array shared 5,000 times, two levels", 2, 5000, 5001},
    };
    for (const auto& c : cases) {
        const std::string path = write("shared.plist", sharedBinary(c.levels, c.fanout));
        const engine::ValueVector read = FileUtils::getValueVectorFromFile(path);
        // Zero can stand for "refused" because valuesIn returns at least 1.
        if (c.values == 0) {
            EXPECT_TRUE(read.empty()) << c.what;
            ASSERT_EQ(logLines.size(), 1u) << c.what;
            EXPECT_THAT(logLines[0], HasSubstr(path)) << c.what;
            EXPECT_THAT(logLines[0], HasSubstr("more than 200000 values")) << c.what;
        } else {
            EXPECT_TRUE(logLines.empty()) << c.what;
            EXPECT_EQ(valuesIn(Value(read)), c.values) << c.what;
        }
        logLines.clear();
    }
}

}  // namespace
