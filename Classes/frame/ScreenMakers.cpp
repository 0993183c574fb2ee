/*
 * Keeps one function pointer per screen id in a fixed array, and builds a scene by calling the
 * registered one with a context for that screen's page.
 */
#include "frame/ScreenMakers.h"

#include <array>

#include "platform/log.h"

namespace {

// Ids 1 to 6 index the table directly and slot 0 stays empty, so a new highest ScreenId needs a
// larger count.
constexpr size_t kScreenCount = 7;

std::array<ScreenMakers::Maker, kScreenCount>& makers() {
    static std::array<ScreenMakers::Maker, kScreenCount> table{};
    return table;
}

bool inTable(ScreenId screen) {
    const int index = static_cast<int>(screen);
    return index > 0 && static_cast<size_t>(index) < kScreenCount;
}

}  // namespace

void ScreenMakers::add(ScreenId screen, Maker maker) {
    if (!inTable(screen)) {
        engine::logError("screen makers: screen %d is not a known screen; not registered", static_cast<int>(screen));
        return;
    }
    // A second maker for the same screen replaces the first.
    makers()[static_cast<size_t>(screen)] = maker;
}

engine::ScenePtr ScreenMakers::make(ScreenId screen) {
    const Maker maker = inTable(screen) ? makers()[static_cast<size_t>(screen)] : nullptr;
    if (maker == nullptr) {
        engine::logError("screen makers: no maker for screen %d; the running screen stays", static_cast<int>(screen));
        return nullptr;
    }
    return maker(ScreenContext::forPage(pageOf(screen)));
}

bool ScreenMakers::screenOfPage(int page, ScreenId& screen) {
    // Ids and pages agree only from 1 to 4: page 5 is the story page, shared by two screens, so it
    // names neither.
    if (page < static_cast<int>(ScreenId::Main) || page > static_cast<int>(ScreenId::Records)) return false;
    screen = static_cast<ScreenId>(page);
    return true;
}

int ScreenMakers::pageOf(ScreenId screen) {
    const int id = static_cast<int>(screen);
    return id <= static_cast<int>(ScreenId::Records) ? id : ScreenContext::kStoryPage;
}

void ScreenMakers::clear() { makers().fill(nullptr); }
