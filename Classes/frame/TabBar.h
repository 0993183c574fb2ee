#pragma once
// The tab bar of the main, classes, shop and records screens: four tabs that replace the running
// screen by another of them and a button to the ad wall, lifted above the banner's strip. A tab
// carries a badge while its flag is stored, so a badge outlives screens and restarts. The screen
// owns the bar; its widgets belong to the screen's tree and are null until it is built.

class Common;

namespace engine {
class Widget;
class Button;
}  // namespace engine

class TabBar final {
public:
    static constexpr int kTabCount = 4;  // 1 home, 2 classes, 3 shop, 4 records

    explicit TabBar(Common& screen) : screen_(screen) {}
    TabBar(const TabBar&) = delete;
    TabBar& operator=(const TabBar&) = delete;

    // Builds the bar for page 1 to 4 over the banner's black backing (none once ads are removed)
    // and stores its lift as "banner_height". Before the tutorial's end the four tabs are disabled.
    void build(int page);
    // Makes the page's tab the current one (not bright) and clears its badge; the others are
    // enabled and bright. Then shows the stored badges.
    void markCurrent(int page);
    void showStoredBadges();
    // Stores the badge of tab 1 to 4 and shows it; other numbers do nothing.
    void addBadge(int tab);
    void hideBadge(int tab);

    // While the screen is being replaced every tab press is ignored, so two presses make one screen.
    bool swapPending() const { return swapPending_; }
    void setSwapPending(bool pending) { swapPending_ = pending; }

    engine::Widget* root() const { return root_; }
    // Tab 1 (home) to 4 (records); null for other numbers or before the bar is built.
    engine::Button* tabButton(int number) const;
    engine::Button* btnHome() const { return btnHome_; }
    engine::Button* btnChara() const { return btnChara_; }
    engine::Button* btnShop() const { return btnShop_; }
    engine::Button* btnRecord() const { return btnRecord_; }
    engine::Button* btnRecommend() const { return btnRecommend_; }

private:
    void onTabPressed(int tab);
    // Replaces the screen by a new one of the page; when that cannot be made, the screen and its tabs stay.
    void swapTo(int page);

    Common& screen_;
    engine::Widget* root_ = nullptr;
    engine::Button* btnHome_ = nullptr;
    engine::Button* btnChara_ = nullptr;
    engine::Button* btnShop_ = nullptr;
    engine::Button* btnRecord_ = nullptr;
    engine::Button* btnRecommend_ = nullptr;
    bool swapPending_ = false;
};
