/*
 * Runs engine::FileUtils against real files to pin down name lookup, whole-file reads, the
 * writable folder, and writing and removing. The fixture clears the search folders before each
 * test, so a test that looks up relative names sets its own first. Results are compared together
 * with logLines, which the fixture fills from the log: a lookup that finds nothing stays silent,
 * while a failed read, a refused name or a failed write has to leave a line.
 */
#include "FilesTest.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using engine::FileUtils;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

class FileUtilsTest : public FilesTest {
protected:
    // Neither folder name ends in a slash, so the expected paths below add one and
    // setAssetSearchPaths is exercised with bare names.
    static std::string first() { return fixtureFolder() + "search_first"; }
    static std::string second() { return fixtureFolder() + "search_second"; }
};

TEST_F(FileUtilsTest, FirstSearchFolderHoldingTheNameWins) {
    // Both folders hold common/common.plist, each with a different "from" value, so the value read
    // tells which copy was picked. only_second.plist is missing from the first folder and shows
    // that the search moves on.
    FileUtils::setAssetSearchPaths({first(), second()});
    EXPECT_EQ(FileUtils::fullPathForFilename("common/common.plist"), first() + "/common/common.plist");
    EXPECT_EQ(FileUtils::getValueMapFromFile("common/common.plist").at("from").asString(), "first");
    EXPECT_EQ(FileUtils::fullPathForFilename("only_second.plist"), second() + "/only_second.plist");
    EXPECT_EQ(FileUtils::getValueMapFromFile("only_second.plist").at("from").asString(), "second only");

    // The order is swapped, and one folder now comes with its slash and the other without. Both
    // must be reported with exactly one slash, otherwise joined paths would differ with the
    // caller's spelling.
    FileUtils::setAssetSearchPaths({second() + "/", first()});
    EXPECT_EQ(FileUtils::getValueMapFromFile("common/common.plist").at("from").asString(), "second");
    EXPECT_THAT(FileUtils::getAssetSearchPaths(), ElementsAre(second() + "/", first() + "/"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, LookupsThatFindNothingAreQuiet) {
    FileUtils::setAssetSearchPaths({first(), second()});
    EXPECT_EQ(FileUtils::fullPathForFilename("nowhere.plist"), "");
    EXPECT_EQ(FileUtils::fullPathForFilename(""), "");
    EXPECT_EQ(FileUtils::fullPathForFilename("common"), "");  // a folder, not a file
    EXPECT_FALSE(FileUtils::isFileExist("nowhere.plist"));
    // An absolute path skips the search folders but is just as quiet when nothing is there.
    EXPECT_FALSE(FileUtils::isFileExist(tempFolder + "nowhere.plist"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsTheyAre) {
    // The path comes back although no such file exists, so for absolute names a non-empty result
    // does not prove the file is there; isFileExist does.
    EXPECT_EQ(FileUtils::fullPathForFilename("/no/such/file.plist"), "/no/such/file.plist");
    EXPECT_TRUE(FileUtils::isFileExist(second() + "/only_second.plist"));
    EXPECT_FALSE(FileUtils::isFileExist(second()));  // a folder
    EXPECT_FALSE(FileUtils::isFileExist("only_second.plist"));  // no search folders yet
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, NamesClimbingOutOfTheAssetsAreRefusedAloud) {
    FileUtils::setAssetSearchPaths({first() + "/common"});
    // The first name leads to a real file if followed.
    for (const char* name : {"../common/common.plist", "sub/../common.plist", ".."}) {
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_EQ(FileUtils::fullPathForFilename(name), "");
        EXPECT_FALSE(FileUtils::isFileExist(name));
        EXPECT_EQ(FileUtils::getStringFromFile(name), "");
        // One line for each of the three calls above. The read must not add a "missing file" line
        // of its own on top of the refusal.
        ASSERT_EQ(logLines.size(), 3u);
        EXPECT_THAT(logLines[0], HasSubstr(name));
    }
    logLines.clear();
    EXPECT_FALSE(FileUtils::isFileExist("..hidden.plist"));  // dots inside a name are no climb
    EXPECT_FALSE(FileUtils::isFileExist("common.plist.."));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, WholeFilesAreReadByteForByte) {
    // The explicit length keeps the zero byte, at which a plain literal would end: four characters
    // of three UTF-8 bytes make 12, and \0, \xff and \n bring it to 15. Text handling that stops
    // at zero or alters invalid UTF-8 would fail here.
    const std::string bytes = std::string("プレイ中\0\xff\n", 15) + "end";
    ASSERT_TRUE(FileUtils::writeStringToFile(bytes, tempFolder + "bytes.bin"));
    // The same bytes are read once by name through a search folder and once by absolute path.
    FileUtils::setAssetSearchPaths({tempFolder});
    EXPECT_EQ(FileUtils::getStringFromFile("bytes.bin"), bytes);
    const std::vector<uint8_t> data = FileUtils::getDataFromFile(tempFolder + "bytes.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_TRUE(logLines.empty());
}

// Unlike a lookup, a read expects the file to be there, so its absence is logged, and only once,
// both for a searched name and for an absolute path.
TEST_F(FileUtilsTest, MissingFileReadsEmptyWithOneLine) {
    EXPECT_EQ(FileUtils::getStringFromFile("missing.txt"), "");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("missing.txt"));
    logLines.clear();
    EXPECT_TRUE(FileUtils::getDataFromFile(tempFolder + "missing.bin").empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("missing.bin"));
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsInASlash) {
    FileUtils::setWritablePath(tempFolder + "save/deeper");
    EXPECT_EQ(FileUtils::getWritablePath(), tempFolder + "save/deeper/");
    EXPECT_TRUE(fs::is_directory(tempFolder + "save/deeper"));

    // The folder disappears after it was set. getWritablePath has to make it again, so that a
    // caller can write to the returned path straight away.
    fs::remove_all(tempFolder + "save");
    EXPECT_EQ(FileUtils::getWritablePath(), tempFolder + "save/deeper/");
    EXPECT_TRUE(fs::is_directory(tempFolder + "save/deeper"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, DefaultWritableFolderFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards `saved` is
    // only tested for null, which tells a variable that was unset from one that was empty.
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", (tempFolder + "data").c_str(), 1);
    // Sets a folder that reset has to forget; otherwise the next call would return "elsewhere"
    // instead of the default.
    FileUtils::setWritablePath(tempFolder + "elsewhere");
    FileUtils::reset();
    // Asked for while the variable still points into tempFolder, since the default is worked out
    // from it. The environment is then put back before the checks, as later tests share the
    // process.
    const std::string writable = FileUtils::getWritablePath();
    if (saved) {
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(writable, tempFolder + "data/colony/");
    EXPECT_TRUE(fs::is_directory(writable));
    EXPECT_TRUE(FileUtils::getAssetSearchPaths().empty());
}

TEST_F(FileUtilsTest, UnusableWritableFolderIsLogged) {
    // A regular file occupies the name, so no folder can be created there, and the setter itself
    // reports it.
    ASSERT_TRUE(FileUtils::writeStringToFile("a file", tempFolder + "taken"));
    FileUtils::setWritablePath(tempFolder + "taken");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("taken"));
    logLines.clear();
    FileUtils::setWritablePath("");
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(FileUtilsTest, WriteReplacesTheFileAtomically) {
    const std::string path = tempFolder + "settings_server.plist";
    ASSERT_TRUE(FileUtils::writeStringToFile("old contents", path));
    // The stream has read nothing yet. Had the write truncated the file in place, this reader
    // would see the new text; with a new file put under the name, it keeps the old one.
    std::ifstream heldOpen(path, std::ios::binary);  // a reader that opened the file before the write

    ASSERT_TRUE(FileUtils::writeStringToFile("new contents, longer", path));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(heldOpen), {}), "old contents");
    EXPECT_EQ(readDirectly(path), "new contents, longer");
    EXPECT_THAT(entriesOf(tempFolder), ElementsAre("settings_server.plist"));  // no temporary left behind

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. The replacement has to end up readable by others, not
    // with the owner-only mode that temporary files often get.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, WriteCreatesMissingParentFolders) {
    ASSERT_TRUE(FileUtils::writeStringToFile("x", tempFolder + "a/b/c.txt"));
    EXPECT_EQ(readDirectly(tempFolder + "a/b/c.txt"), "x");
}

TEST_F(FileUtilsTest, FailedWriteLeavesNothingBehindAndSaysSo) {
    // A folder already has the target name, so the text cannot be put there. The folder must
    // survive, and no temporary file may stay beside it.
    fs::create_directory(tempFolder + "folder");
    EXPECT_FALSE(FileUtils::writeStringToFile("x", tempFolder + "folder"));
    EXPECT_THAT(entriesOf(tempFolder), ElementsAre("folder"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("folder"));

    logLines.clear();
    // A relative name is refused instead of being written into the current directory, which is
    // where the exists check below looks.
    EXPECT_FALSE(FileUtils::writeStringToFile("x", "relative-name.txt"));
    EXPECT_FALSE(fs::exists("relative-name.txt"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("relative-name.txt"));
}

TEST_F(FileUtilsTest, RemoveFile) {
    const std::string path = tempFolder + "gone.txt";
    ASSERT_TRUE(FileUtils::writeStringToFile("x", path));
    EXPECT_TRUE(FileUtils::removeFile(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(FileUtils::removeFile(path));  // nothing to remove is not an error
    EXPECT_TRUE(logLines.empty());

    // A relative name is refused with a line, whereas an absent absolute path above returned false
    // in silence.
    EXPECT_FALSE(FileUtils::removeFile("gone.txt"));
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
