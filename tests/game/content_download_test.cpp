// The settings and font downloads against a real HTTP server on the loopback interface: a file in
// the writable folder is replaced only by a whole answer with status 200 whose content checks out;
// any other answer, or none, leaves the file in place and says why in one log line that never
// carries the server's credentials. What a download keeps is what the next screen reads.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/http.h"
#include "services/ContentDownload.h"
#include "services/SettingsTable.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScreenSession.h"

namespace {

using namespace std::chrono_literals;
using common::ContentDownload;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using testing_support::ScreenSession;

// Limits both the server's wait in a slow answer and the test's own wait for answers, so a stuck
// request cannot hang the run.
constexpr auto kDeadline = 10s;
// Both credentials are unusual strings, so finding one in the log cannot be a coincidence.
const std::string kUser = "dlUser7Q2x";
const std::string kPassword = "Zr4mK8pW1n";

// How the server answers one path.
struct Answer {
    // Whole sends the body at once, and Slow sends the same body after a wait. DroppedHalfway
    // announces the full length but sends half. Endless ignores the body and streams filler. The
    // tests fill the struct by position as status, body, mode, so the order of the fields has to
    // stay.
    enum class Mode { Whole, Slow, DroppedHalfway, Endless };
    int status = 200;
    std::string body;
    Mode mode = Mode::Whole;
};

// The loopback server answering each file name with what the test set (404 for names it did not
// set); slow answers wait until the server is torn down.
class ContentServer final {
public:
    // The route is set before the server starts, so no request can arrive without a handler. The
    // pattern matches every path, which lets serve() count and record requests for unknown names
    // too.
    ContentServer() {
        loopback_.server().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        loopback_.start();
    }

    // Answers are stored under the full request path, the same form serve() looks up. Setting a
    // name again replaces its answer, which the tests that loop over cases rely on. The lock is
    // needed because handlers run on the server's own threads.
    void answer(const std::string& name, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[std::string(ContentDownload::kRequestPath) + name] = std::move(answer);
    }
    // Counts every request that reached the server, including those answered with 404.
    int requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    std::string lastPath() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastPath_;
    }
    std::string lastAuthorization() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastAuthorization_;
    }
    std::string endpoint() const { return loopback_.endpoint(); }

private:
    // Copies the answer while holding the lock and lets go before acting on it. Otherwise a slow
    // answer would hold the mutex while it waits and block the test's own calls as well as other
    // requests.
    void serve(const httplib::Request& req, httplib::Response& res) {
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requests_;
            lastPath_ = req.path;
            lastAuthorization_ = req.get_header_value("Authorization");
            const auto found = answers_.find(req.path);
            // The map is only searched, never indexed, so asking for an unknown name does not add
            // an empty 200 answer for it.
            answer = found != answers_.end() ? found->second : Answer{404, "not here"};
        }
        if (answer.mode == Answer::Mode::Slow) loopback_.waitForRelease(kDeadline);
        res.status = answer.status;
        switch (answer.mode) {
            case Answer::Mode::Whole:
            case Answer::Mode::Slow: res.set_content(answer.body, "application/octet-stream"); break;
            case Answer::Mode::DroppedHalfway: dropHalfway(res, answer.body); break;
            case Answer::Mode::Endless: sendForever(res); break;
        }
    }
    // Announces the whole body, sends its first half, then closes the connection.
    static void dropHalfway(httplib::Response& res, const std::string& body) {
        // The provider runs after serve() has returned and its local answer is gone, so the lambda
        // keeps its own copy of the body. For 10001 bytes, the first call at offset 0 writes 5000;
        // the next comes at offset 5000 and returns false, which ends the connection with 5001
        // bytes still owed.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= body.size() / 2) return false;
                                     return sink.write(body.data(), body.size() / 2);
                                 });
    }
    // Chunks of filler until the client hangs up or the server is torn down.
    void sendForever(httplib::Response& res) {
        // A chunked answer announces no length, so the client cannot refuse it up front and has to
        // stop by itself while receiving. A failed write means that the client has hung up.
        res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            if (loopback_.released()) return false;
            return sink.write(chunk.data(), chunk.size());
        });
    }

    // Guards the four members below it, which the server's threads write and the test's thread
    // reads.
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    int requests_ = 0;
    std::string lastPath_;
    std::string lastAuthorization_;
    // Last, so it stops before the members its handlers use go.
    testing_support::LoopbackHttpServer loopback_;
};

// Kept apart from the code under test, so the expected Authorization header is worked out
// independently. Text of any length works, and empty text gives an empty result.
std::string base64(const std::string& text) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3) {
        const size_t n = std::min<size_t>(3, text.size() - i);
        uint32_t chunk = 0;
        // Packs up to three bytes into 24 bits, with zeros for missing ones. The cast keeps bytes
        // above 127 from being sign-extended over their neighbours.
        for (size_t k = 0; k < 3; ++k) chunk = chunk << 8 | (k < n ? static_cast<unsigned char>(text[i + k]) : 0u);
        // Takes six bits at a time from the top, with shifts of 18, 12, 6 and 0. With n bytes, n +
        // 1 digits carry data and the rest become '='. For "M" (77) that gives digits 19 and 16,
        // so "TQ==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(chunk >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The table is taken by value, so the caller's copy stays as it was and can be used for several
// variants. The section is copied out, changed and put back.
ValueMap withSetting(ValueMap table, const char* section, const char* key, Value value) {
    ValueMap inner = table[section].asValueMap();
    inner[key] = std::move(value);
    table[section] = Value(inner);
    return table;
}

// The bytes of a property list as the server would send it.
std::string plistText(const ValueMap& table) {
    // Goes through a file so that the bytes come from the engine's own property list writer. The
    // scratch file is removed so that it cannot be mistaken for something a download left behind.
    const std::string path = FileUtils::getWritablePath() + "scratch.plist";
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(FileUtils::writeValueMapToFile(table, path));
    std::string text = FileUtils::getStringFromFile(path);
    FileUtils::removeFile(path);
    return text;
}

// A table that fits the game, written with `spaces` blanks of padding after its root, so it can
// be made any size above its bare length.
std::string fittingTableOfSize(size_t size) {
    ValueMap table = common::SettingsTable::loadPackaged();
    // The story sections are emptied but not removed: the table has to become small enough to pad
    // to 50000 bytes and still keep every section a fitting table needs.
    for (const char* story : {"scenario", "prologue", "ending", "balloon"}) table[story] = Value(ValueMap{});
    std::string text = plistText(withSetting(table, "common", "unit", Value("羽")));
    const size_t root = text.find("<dict>");
    EXPECT_LT(text.size(), size) << "the bare table is already longer";
    // Blanks before the root element do not change what the XML means, so only the size differs. A
    // bare table of 30000 bytes would get 20001 blanks to reach 50001. The size test also keeps
    // the unsigned subtraction from wrapping round.
    if (root != std::string::npos && text.size() < size) text.insert(root, size - text.size(), ' ');
    return text;
}

// A missing file reads as empty text, so a comparison with real content fails in the ordinary way
// when the file is not there.
std::string readFile(const std::string& path) {
    return FileUtils::isFileExist(path) ? FileUtils::getStringFromFile(path) : std::string();
}

class ContentDownloadTest : public ScreenSession {
protected:
    void SetUp() override {
        // The session comes first, since the lines after it read packaged files and use the
        // writable folder.
        ScreenSession::SetUp();
        const ValueMap packaged = common::SettingsTable::loadPackaged();
        // The two tables differ only in common/unit, so the unit a later screen shows tells which
        // of them was read.
        goodTable = plistText(withSetting(packaged, "common", "unit", Value("匹")));
        oldTable = plistText(withSetting(packaged, "common", "unit", Value("頭")));
        const std::string assetFont = FileUtils::fullPathForFilename(Common::kFont);
        goodFont = FileUtils::getStringFromFile(assetFont);
        // The packaged description names its own picture file. A downloaded description has to
        // name newest_font.png, the name its picture is saved under. If the text were not found,
        // replace() would throw and stop the set-up.
        const std::string page = "file=\"a-oft_maru_fork_pro_0.png\"";
        goodFont.replace(goodFont.find(page), page.size(), "file=\"newest_font.png\"");
        goodPicture = FileUtils::getStringFromFile(assetFont.substr(0, assetFont.rfind('/') + 1) + "a-oft_maru_fork_pro_0.png");
    }

    std::string writable(const char* name) const { return FileUtils::getWritablePath() + name; }

    // A screen whose settings name the loopback server and the test's credentials.
    BareScreen* screenAskingTheServer() {
        // Only this screen's copy of the settings is changed, so screens built later do not get
        // the loopback address. The caller has to check for null.
        BareScreen* screen = show(2);
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        ValueMap app = screen->settings["app"].asValueMap();
        // The endpoint ends in a slash here and has none in directServer(), so both spellings have
        // to lead to the same request path.
        app["CONTENT_SERVER_ENDPOINT"] = Value(server.endpoint() + "/");
        app["CONTENT_SERVER_USER"] = Value(kUser);
        app["CONTENT_SERVER_PASSWORD"] = Value(kPassword);
        screen->settings["app"] = Value(app);
        return screen;
    }

    // For tests that call fetch() without a screen and need to choose how long the whole request
    // may take.
    ContentDownload::Server directServer(double totalTimeout = 10) const {
        ContentDownload::Server s;
        s.endpoint = server.endpoint();
        s.user = kUser;
        s.password = kPassword;
        s.connectTimeoutSeconds = 2;
        s.totalTimeoutSeconds = totalTimeout;
        return s;
    }

    // Frames until every request has had its answer, then a few more.
    void runUntilAnswered() {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        // Answers are handled while frames run, so waiting alone would never finish. The short
        // sleep leaves time for the network side. Reaching the deadline fails nothing here; the
        // caller's checks on files and log lines then do.
        while (engine::HttpClient::getInstance().pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            game->frames(1);
            std::this_thread::sleep_for(1ms);
        }
        game->frames(3);
    }

    std::string unitOfNextScreen() {
        // A new screen is needed because a running one keeps the settings it was built with. A
        // screen that could not be built gives an empty unit, which matches none of the expected
        // ones.
        BareScreen* next = show(3);
        return next != nullptr ? next->setting("common", "unit").asString() : std::string();
    }

    void expectNoCredentialsIn(const LogCapture& log) {
        EXPECT_EQ(log.text().find(kPassword), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find(kUser), std::string::npos) << log.text();
        // The encoded pair is searched for as well, since a logged request header would give the
        // credentials away without showing either in plain form.
        EXPECT_EQ(log.text().find(base64(kUser + ":" + kPassword)), std::string::npos);
    }

    // The server starts with the fixture, before SetUp, so its endpoint is known to every test.
    // Each test has a fixture of its own, so the request count starts at zero.
    ContentServer server;
    std::string goodTable;
    std::string oldTable;
    std::string goodFont;
    std::string goodPicture;
};

TEST_F(ContentDownloadTest, AGoodTableIsKeptAndReadByTheNextScreen) {
    server.answer("settings_server.plist", {200, goodTable});
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    LogCapture log;
    screen->downloadSettingPlist();
    runUntilAnswered();

    EXPECT_EQ(server.requests(), 1);
    // The path holds a single slash after the host although the endpoint was given with one at its
    // end.
    EXPECT_EQ(server.lastPath(), "/appdata/jp.yorv.sim.tovalinde/settings_server.plist");
    EXPECT_EQ(server.lastAuthorization(), "Basic " + base64(kUser + ":" + kPassword));
    // The file has to match byte for byte: what is kept is the answer itself, not a table written
    // out again.
    EXPECT_EQ(readFile(writable("settings_server.plist")), goodTable);
    EXPECT_EQ(log.countContaining("Load Plist succeed."), 1u);
    EXPECT_EQ(log.countContaining("Load Plist failure."), 0u);
    EXPECT_FALSE(FileUtils::isFileExist(writable("settings_server.plist.download"))) << "no scratch file is left";
    expectNoCredentialsIn(log);
    EXPECT_EQ(screen->setting("common", "unit").asString(),
              common::SettingsTable::loadPackaged().at("common").at("unit").asString())
        << "the running screen keeps its own copy";
    EXPECT_EQ(unitOfNextScreen(), "匹");
}

TEST_F(ContentDownloadTest, AnyOtherAnswerKeepsTheTableInPlaceAndSaysSoOnce) {
    // This table parses and differs from a good one only in the missing section, so being readable
    // is not enough to be kept.
    std::string wrongSections = plistText([] {
        ValueMap table = common::SettingsTable::loadPackaged();
        table.erase("common");
        return table;
    }());
    // Every section and key is present here, but one value that should be a number holds a word,
    // so the kinds of the values have to be checked too.
    const std::string wrongKind =
        plistText(withSetting(common::SettingsTable::loadPackaged(), "common", "RAID_ATTACK", Value("たくさん")));
    // Each row has one reason to be refused. The error statuses carry a good table, so only the
    // status can rule them out. The garbage is 60000 bytes, above the 50000 threshold, so its
    // content has to be what fails. The last row is a fitting table that is refused for its size
    // alone.
    const struct {
        const char* what;
        Answer answer;
    } cases[] = {
        {"not found", {404, goodTable}},
        {"server error", {500, goodTable}},
        {"partial content", {206, goodTable}},
        {"no content", {204, ""}},
        {"garbage", {200, std::string(60000, '#')}},
        {"cut short", {200, goodTable.substr(0, goodTable.size() - 100)}},
        {"dropped halfway", {200, goodTable, Answer::Mode::DroppedHalfway}},
        {"a section missing", {200, wrongSections}},
        {"a number that is text", {200, wrongKind}},
        {"exactly at the threshold", {200, fittingTableOfSize(50000)}},
        {"far too large", {200, "", Answer::Mode::Endless}},
        {"a fitting table a byte past the size limit",
         {200, fittingTableOfSize(common::SettingsTable::serverSizeLimit() + 1)}},
    };
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the old table, so a file wrongly replaced in one case cannot hide
        // or cause a failure in the next.
        ASSERT_TRUE(FileUtils::writeStringToFile(oldTable, writable("settings_server.plist")));
        // An earlier download: the run's table is read again.
        common::SettingsTable::serverCopyReplaced();
        server.answer("settings_server.plist", c.answer);
        LogCapture log;
        screen->downloadSettingPlist();
        runUntilAnswered();
        EXPECT_EQ(readFile(writable("settings_server.plist")), oldTable);
        EXPECT_EQ(log.countContaining("Load Plist failure."), 1u) << log.text();
        EXPECT_EQ(log.countContaining("Load Plist succeed."), 0u);
        expectNoCredentialsIn(log);
    }
    // The old table must also still be readable: a new screen takes its unit from it after all the
    // refused answers.
    EXPECT_EQ(unitOfNextScreen(), "頭");
}

TEST_F(ContentDownloadTest, ATableOneByteOverTheThresholdIsKept) {
    // The threshold itself is refused (50000, in the cases above) and one byte more is kept, which
    // fixes the comparison as strictly greater.
    const std::string table = fittingTableOfSize(50001);
    ASSERT_EQ(table.size(), 50001u);
    server.answer("settings_server.plist", {200, table});
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    screen->downloadSettingPlist();
    runUntilAnswered();
    EXPECT_EQ(readFile(writable("settings_server.plist")), table);
    EXPECT_EQ(unitOfNextScreen(), "羽");
}

TEST_F(ContentDownloadTest, ATableAtTheSizeLimitIsKept) {
    // The upper limit is inclusive, the other way round from the threshold: a table of exactly
    // this size is kept, and one byte more is refused above.
    const std::string table = fittingTableOfSize(common::SettingsTable::serverSizeLimit());
    server.answer("settings_server.plist", {200, table});
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    screen->downloadSettingPlist();
    runUntilAnswered();
    EXPECT_EQ(readFile(writable("settings_server.plist")), table);
    EXPECT_EQ(unitOfNextScreen(), "羽");
}

TEST_F(ContentDownloadTest, NoAnswerInTimeKeepsTheFilesInPlace) {
    ASSERT_TRUE(FileUtils::writeStringToFile(oldTable, writable("settings_server.plist")));
    server.answer("settings_server.plist", {200, goodTable, Answer::Mode::Slow});
    LogCapture log;
    // The client gives up after half a second while the server holds the answer back for up to
    // ten, so the time-out ends the request. fetch() still returns true, because the request was
    // sent.
    ASSERT_TRUE(ContentDownload::fetch(ContentDownload::File::Settings, directServer(0.5)));
    runUntilAnswered();
    EXPECT_EQ(readFile(writable("settings_server.plist")), oldTable);
    EXPECT_EQ(log.countContaining("Load Plist failure."), 1u) << log.text();
    expectNoCredentialsIn(log);
}

TEST_F(ContentDownloadTest, AGoodFontIsKeptAndUsedByTheNextLabels) {
    server.answer("newest_font.fnt", {200, goodFont});
    server.answer("newest_font.png", {200, goodPicture});
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    LogCapture log;
    screen->downloadNewestFont();
    runUntilAnswered();

    // The description and the picture are separate requests, each with its own file and its own
    // log line.
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(readFile(writable("newest_font.fnt")), goodFont);
    EXPECT_EQ(readFile(writable("newest_font.png")), goodPicture);
    EXPECT_EQ(log.countContaining("Load Font succeed"), 1u);
    EXPECT_EQ(log.countContaining("Load fontPng succeed"), 1u);
    expectNoCredentialsIn(log);
    // The label asks for the packaged font by name and still gets the downloaded one, so callers
    // need no change once a newer font is in place.
    auto label = screen->createWithFont("扉", Common::kFont, 28);
    EXPECT_EQ(label->getFontFile(), writable("newest_font.fnt"));
    EXPECT_GT(label->getContentSize().width, 0.0f) << "the downloaded pair loads as a font";
}

TEST_F(ContentDownloadTest, AFontThatDoesNotCheckOutKeepsTheFontInPlace) {
    std::string otherPicture = goodFont;
    // 15 is the length of "newest_font.png". The new name points outside the folder, and a
    // description may name no picture but the one downloaded with it.
    otherPicture.replace(otherPicture.find("newest_font.png"), 15, "../secret/x.png");
    std::string twoPages = goodFont;
    twoPages.insert(twoPages.find("chars count"), "page id=1 file=\"newest_font.png\"\n");
    // Cuts the description off before its glyph list and pads it with blanks, so that it stays
    // long and the missing glyphs are what is wrong with it.
    std::string noGlyphs = goodFont.substr(0, goodFont.find("chars count")) + std::string(20000, ' ');
    // The two flags are independent, because either file may be kept while the other is refused.
    // The picture's threshold works like the table's: 10000 bytes are refused and 10001 are kept.
    const struct {
        const char* what;
        Answer font;
        Answer picture;
        bool fontKept;
        bool pictureKept;
    } cases[] = {
        {"the description names another picture", {200, otherPicture}, {200, goodPicture}, false, true},
        {"the description has two pages", {200, twoPages}, {200, goodPicture}, false, true},
        {"the description has no glyphs", {200, noGlyphs}, {200, goodPicture}, false, true},
        {"the description is garbage", {200, std::string(20000, 'z')}, {200, goodPicture}, false, true},
        {"the description is missing", {404, goodFont}, {200, goodPicture}, false, true},
        {"the picture is not a PNG", {200, goodFont}, {200, std::string(20000, 'p')}, true, false},
        {"the picture is cut short", {200, goodFont}, {200, goodPicture, Answer::Mode::DroppedHalfway}, true, false},
        {"the picture is at the threshold", {200, goodFont}, {200, goodPicture.substr(0, 10000)}, true, false},
        {"the picture is one byte over", {200, goodFont}, {200, goodPicture.substr(0, 10001)}, true, true},
        {"both fail", {500, goodFont}, {503, goodPicture}, false, false},
    };
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither text is a real font or picture, so a file that was left alone cannot be confused
        // with any answer.
        ASSERT_TRUE(FileUtils::writeStringToFile("old font", writable("newest_font.fnt")));
        ASSERT_TRUE(FileUtils::writeStringToFile("old picture", writable("newest_font.png")));
        server.answer("newest_font.fnt", c.font);
        server.answer("newest_font.png", c.picture);
        LogCapture log;
        screen->downloadNewestFont();
        runUntilAnswered();
        EXPECT_EQ(readFile(writable("newest_font.fnt")), c.fontKept ? goodFont : "old font");
        // Compared with the body that was sent and not with goodPicture, because one row sends a
        // shortened picture that is kept.
        EXPECT_EQ(readFile(writable("newest_font.png")), c.pictureKept ? c.picture.body : "old picture");
        EXPECT_EQ(log.countContaining("Load Font failure."), c.fontKept ? 0u : 1u) << log.text();
        EXPECT_EQ(log.countContaining("Load fontPng failure."), c.pictureKept ? 0u : 1u) << log.text();
        expectNoCredentialsIn(log);
    }
}

TEST_F(ContentDownloadTest, APictureArrivesEvenWhenTheDescriptionFails) {
    // No answer is set for the description, so the server replies 404 to it.
    server.answer("newest_font.png", {200, goodPicture});
    BareScreen* screen = screenAskingTheServer();
    ASSERT_NE(screen, nullptr);
    screen->downloadNewestFont();
    runUntilAnswered();
    EXPECT_FALSE(FileUtils::isFileExist(writable("newest_font.fnt")));
    EXPECT_EQ(readFile(writable("newest_font.png")), goodPicture);
    // The downloaded font is used only when both files are there; a picture alone must not change
    // what labels load.
    EXPECT_NE(screen->createWithFont("扉", Common::kFont, 28)->getFontFile(), writable("newest_font.fnt"))
        << "half a font leaves the packaged one in use";
}

TEST_F(ContentDownloadTest, CredentialsTravelOnlyOverHttpsOrToThisMachine) {
    // The scheme may be in capitals. Plain http passes only for this machine, and the whole host
    // has to match: 127.0.0.1.example.com merely begins like a loopback address. Credentials
    // inside the address, other schemes, and a missing scheme or host are refused.
    const struct {
        const char* endpoint;
        bool safe;
    } cases[] = {
        {"https://cdn.example.com", true},
        {"HTTPS://cdn.example.com:8443/", true},
        {"http://127.0.0.1:8081", true},
        {"http://localhost", true},
        {"http://[::1]:8081", true},
        {"http://cdn.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com:80", false},
        {"http://user:pw@127.0.0.1", false},
        {"https://user:pw@cdn.example.com", false},
        {"ftp://127.0.0.1", false},
        {"cdn.example.com", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ContentDownload::isSafeEndpoint(c.endpoint), c.safe) << c.endpoint;

    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    ValueMap app = screen->settings["app"].asValueMap();
    // Only the endpoint is replaced. The user and password stay as the settings hold them, so the
    // last check can look for the real password in the log.
    app["CONTENT_SERVER_ENDPOINT"] = Value("http://cdn.example.com");
    screen->settings["app"] = Value(app);
    ASSERT_TRUE(FileUtils::writeStringToFile(oldTable, writable("settings_server.plist")));
    LogCapture log;
    screen->downloadSettingPlist();
    screen->downloadNewestFont();
    // Read before any frame runs, so it shows that no request was queued, not that one was sent
    // and quickly finished.
    EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u) << "nothing is sent";
    runUntilAnswered();
    EXPECT_EQ(readFile(writable("settings_server.plist")), oldTable);
    // A refused endpoint is reported once for each file, in the same words as a failed download:
    // one line for the table and two for the font's pair.
    EXPECT_EQ(log.countContaining("Load Plist failure."), 1u);
    EXPECT_EQ(log.countContaining("Load Font failure."), 1u);
    EXPECT_EQ(log.countContaining("Load fontPng failure."), 1u);
    EXPECT_EQ(log.text().find(app["CONTENT_SERVER_PASSWORD"].asString()), std::string::npos);
}

TEST_F(ContentDownloadTest, TheServerAndItsCredentialsComeFromTheSettingsTable) {
    const ValueMap packaged = common::SettingsTable::loadPackaged();
    const ContentDownload::Server s = ContentDownload::serverFromSettings(packaged);
    const ValueMap& app = packaged.at("app").asValueMap();
    EXPECT_EQ(s.endpoint, app.at("CONTENT_SERVER_ENDPOINT").asString());
    EXPECT_EQ(s.user, app.at("CONTENT_SERVER_USER").asString());
    EXPECT_EQ(s.password, app.at("CONTENT_SERVER_PASSWORD").asString());
    EXPECT_FALSE(s.password.empty());
    // An empty table must give an empty endpoint instead of failing, and isSafeEndpoint() refuses
    // an empty endpoint.
    EXPECT_TRUE(ContentDownload::serverFromSettings(ValueMap{}).endpoint.empty()) << "no section reads as nothing";
    ContentDownload::Server none;
    LogCapture log;
    // A default server has no endpoint, so fetch() returns false and has logged its failure by the
    // time it returns; no frames are needed.
    EXPECT_FALSE(ContentDownload::fetch(ContentDownload::File::Settings, none));
    EXPECT_EQ(log.countContaining("Load Plist failure."), 1u);
}

}  // namespace
