// The store's flush of a few changed keys against the whole-file XML rewrite it replaces,
// over the same 300 keys. Both do what a crash-safe save needs on this disk.

#include "platform/store.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Both benchmarks start from this many keys; the loops then add four more, giving 304.
constexpr int kKeys = 300;
constexpr int kRepetitions = 10;

// Owns a scratch folder for one benchmark call and deletes it with everything in it. Declare it
// before whatever keeps files open inside, since locals are destroyed in reverse order.
class BenchFolder final {
public:
    // The process id keeps two runs at the same time apart. Within one process the name repeats,
    // so leftovers are removed first. Errors do not throw here; a folder that could not be made
    // shows up when a file in it is opened.
    explicit BenchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        std::filesystem::create_directories(path_, error);
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The result also serves as an XML element name, so it has to start with a letter and hold no
// spaces.
std::string keyName(int i) { return "class" + std::to_string(i) + "_count"; }

// Six decimals are always written: 1012.5 becomes 1012.500000.
std::string longDoubleText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The game's mix: ints, flags and large numbers kept as text.
void fillStore(engine::KeyValueStore& store) {
    // A hundred keys of each kind: key 0 is the integer 0, key 1 the flag false, key 2 the text
    // 2469.000000.
    for (int i = 0; i < kKeys; ++i) {
        switch (i % 3) {
            case 0: store.setIntegerForKey(keyName(i), i); break;
            case 1: store.setBoolForKey(keyName(i), i % 2 == 0); break;
            default: store.setStringForKey(keyName(i), longDoubleText(i * 1234.5)); break;
        }
    }
    // Writes the fill before timing starts, so the first timed flush carries just the four changed
    // keys.
    store.flush();
}

// What the income tick does: a few counts change, then one flush.
void BM_StoreFlushFourKeys(benchmark::State& state) {
    BenchFolder folder("store-bench");
    engine::KeyValueStore store(folder.file("UserDefault.sqlite"));
    fillStore(store);
    double count = 1000.0;
    for (auto _ : state) {
        // A step of 12.5 changes all four values on each pass, even the truncated integer: 1012,
        // 1025, 1037.
        count += 12.5;
        store.setStringForKey("current_count", longDoubleText(count));
        store.setStringForKey("total_count", longDoubleText(count * 2));
        store.setStringForKey("highest_count", longDoubleText(count));
        store.setIntegerForKey("boost_time", static_cast<int>(count));
        store.flush();
    }
}
// Wall time is used because a flush mostly waits for the disk, which CPU time would not show.
BENCHMARK(BM_StoreFlushFourKeys)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

// Nothing is escaped: keys and values must be free of markup characters, as the digits, letters,
// points and underscores used here are.
std::string xmlDocument(const std::map<std::string, std::string>& values) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n";
    for (const auto& [key, value] : values) xml += "<" + key + ">" + value + "</" + key + ">\n";
    xml += "</userDefaultRoot>\n";
    return xml;
}

// The bytes go to a neighbouring temporary file, are synced, and only then take over the real
// name. A rename before the sync could leave the name on a file whose data never reached the disk.
// The temporary stays in the same folder because a rename cannot cross file systems.
bool writeDurably(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure; it is not continued.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // The rename runs only after a full write and a good sync, so on failure the previous file
    // keeps its contents.
    return written && synced && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The old way: the same change rewrites every key into a new file, synced, then renamed over.
void BM_XmlRewriteBaseline(benchmark::State& state) {
    BenchFolder folder("xml-bench");
    const std::string path = folder.file("UserDefault.xml");
    std::map<std::string, std::string> values;
    // Every value is text here, since the document holds nothing else.
    for (int i = 0; i < kKeys; ++i) values[keyName(i)] = longDoubleText(i * 1234.5);
    double count = 1000.0;
    for (auto _ : state) {
        count += 12.5;
        values["current_count"] = longDoubleText(count);
        values["total_count"] = longDoubleText(count * 2);
        values["highest_count"] = longDoubleText(count);
        values["boost_time"] = std::to_string(static_cast<int>(count));
        // Building the document is timed along with the write, as both belong to one save. A
        // failed write ends the run with an error instead of a misleadingly short time.
        if (!writeDurably(path, xmlDocument(values))) {
            state.SkipWithError("cannot write the XML file");
            break;
        }
    }
}
BENCHMARK(BM_XmlRewriteBaseline)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
