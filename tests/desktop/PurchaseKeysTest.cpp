// The desktop's purchase view sells everything the game's purchase view is opened for: hearts from
// the header and the shop, and each of the four charges from the shop's charges dialog.

#include "desktop/PurchaseKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PurchaseKeys, EveryItemTheGameBuysHasAKeyAndTheTitleNamesIt) {
    struct Case {
        SDL_Keycode key;
        const char* item;
        int count;
        const char* shown;  // in the title
    };
    const Case cases[] = {
        {SDLK_h, "point", 10, "H: ハート10個"},
        {SDLK_1, "upitem01", 1, "1〜4"}, {SDLK_2, "upitem02", 1, "1〜4"},
        {SDLK_3, "upitem03", 1, "1〜4"}, {SDLK_4, "upitem04", 1, "1〜4"},
        {SDLK_KP_3, "upitem03", 1, "1〜4"},
    };
    const std::string title = PurchaseKeys::title();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const PurchaseKey* bought = PurchaseKeys::forKey(c.key);
        ASSERT_NE(bought, nullptr);
        EXPECT_EQ(std::string(bought->item), c.item);
        EXPECT_EQ(bought->count, c.count);
        EXPECT_NE(title.find(c.shown), std::string::npos) << title;
    }
    EXPECT_NE(title.find("Esc"), std::string::npos);
    for (const SDL_Keycode none : {SDLK_5, SDLK_0, SDLK_ESCAPE, SDLK_q}) EXPECT_EQ(PurchaseKeys::forKey(none), nullptr);
}

}  // namespace
