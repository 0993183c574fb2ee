#pragma once
// The header of the main, classes, shop and records screens: the spendable count and the
// production per second, a button to the maker's page and one to the ad wall. The screen owns
// it and builds it when the screen is made; the screen's income tick has it rewrite its labels.
// Its widgets belong to the screen's tree and are null until it is built.

class Common;

namespace engine {
class Widget;
class Layout;
class Button;
}  // namespace engine

class Header final {
public:
    explicit Header(Common& screen) : screen_(screen) {}
    Header(const Header&) = delete;
    Header& operator=(const Header&) = delete;

    // Loads "Header.json" onto the screen with its two labels; on pages 1 to 4 wires its buttons.
    // Without the layout (or its "layoutHeader") the screen has no header, with one log line.
    void build(int page);
    void wireButtons();
    // Writes both labels from the store. While a boost runs the rate label is orange and pulses
    // every 0.5 s; when it ends the label goes back to black and to its resting scale.
    void showCounts(bool boostRunning);
    // One step of the rate label's pulse: it swells, then shrinks back.
    void pulseRate();

    engine::Widget* root() const { return root_; }
    engine::Layout* layoutHeader() const { return layoutHeader_; }
    engine::Button* btnTm() const { return btnTm_; }
    engine::Button* btnApp() const { return btnApp_; }

private:
    Common& screen_;
    engine::Widget* root_ = nullptr;
    engine::Layout* layoutHeader_ = nullptr;
    engine::Button* btnTm_ = nullptr;
    engine::Button* btnApp_ = nullptr;
};
