#pragma once
// UI widgets: nodes that take touches and report them as BEGAN, MOVED, ENDED or CANCELED.
//
// A widget takes a touch that begins inside its rectangle when it is touch-enabled, enabled, its
// ancestor widgets are enabled, it and its ancestors are visible, and no clipping ancestor cuts the
// point off. A touch released over the widget is ENDED; one released elsewhere (moved off), taken
// over by a scroll view, or whose widget was disabled meanwhile, is CANCELED. Enabled and bright
// are separate: a disabled widget ignores touches; a widget that is not bright only looks dimmed
// (the current tab) and still takes touches. A disabled button without a disabled picture is drawn
// dimmed as well. Widgets swallow the touches they take unless told not
// to. Pictures are sprite frames of the sprite-frame cache or picture files.
//
// Pictures and texts are drawn by the widget itself, not by child nodes, so removeAllChildren on a
// button removes what was added to it (badges) and never its own pictures.

#include <functional>
#include <memory>
#include <string>

#include "platform/label.h"
#include "platform/node.h"
#include "platform/sprite_frame.h"
#include "platform/touch.h"

namespace engine {

// A picture a widget draws: a sprite frame, or a whole picture file.
class WidgetPicture final {
public:
    enum class Source { File, Frame };
    // Whether the name can be loaded from that source, without loading or logging.
    static bool exists(const std::string& name, Source source);
    // False (nothing changes) when the name cannot be loaded; logs nothing, the caller does.
    bool load(const std::string& name, Source source);
    void clear();
    bool empty() const { return !frame_; }
    const std::string& getName() const { return name_; }
    Size getSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }
    // Stretched over (0, 0, size) in node space.
    void draw(Renderer& renderer, const DrawState& state, const Size& size) const;

private:
    SpriteFramePtr frame_;
    std::string name_;
};

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // LOCAL: a picture file; PLIST: a sprite frame of the sprite-frame cache.
    enum class TextureResType { LOCAL, PLIST };
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

    static std::shared_ptr<Widget> create();
    Widget();
    ~Widget() override;

    // Off by default, except for buttons and scroll views.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget (or one under a disabled widget) takes no touches.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Only the look: a widget that is not bright is drawn dimmed or with its disabled picture.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Held down by a touch that is still over it.
    bool isHighlighted() const { return highlighted_; }

    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Whether this widget's touches are shown to its ancestor widgets (scroll views scroll with them).
    void setPropagateTouchEvents(bool propagate) { propagateTouches_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouches_; }

    // Replaces the handler set before; an empty function removes it.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // A point in world (design) space against the widget's rectangle (0, 0, content size).
    virtual bool hitTest(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // A size set here wins over the size of a picture or text loaded later.
    void setContentSize(const Size& size) override;
    bool hasCustomSize() const { return customSize_; }

    // A touch on a descendant widget, shown to each ancestor widget on its way up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The press under way ends as CANCELED (a scroll view has taken the touch over).
    void cancelPress();

    void onEnter() override;

protected:
    // Sets the size from a picture or text unless a size was set by hand.
    void adaptSize(const Size& size);
    // The look follows enabled, bright and highlighted.
    virtual void onLookChanged() {}
    // A colour dimmed for the look of a widget that is not bright.
    static Color3B dimmed(const Color3B& color);
    // Draws a label the widget owns (not a child) in the widget's space, dimmed when not bright.
    void drawOwnedLabel(Label& label, Renderer& renderer, const DrawState& state) const;

    virtual bool handleTouchBegan(Touch* touch);
    virtual void handleTouchMoved(Touch* touch);
    virtual void handleTouchEnded(Touch* touch);
    virtual void handleTouchCancelled(Touch* touch);

private:
    bool acceptsTouchAt(const Vec2& worldPoint) const;
    void propagate(TouchEventType type, Touch* touch);
    void fire(TouchEventType type);
    void setHighlighted(bool highlighted);

    TouchListenerPtr listener_;
    TouchCallback touchCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    bool propagateTouches_ = true;
    bool customSize_ = false;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
};
using WidgetPtr = std::shared_ptr<Widget>;

// A panel: a size, an optional background colour and picture, optional clipping of its children.
// Touch-enabled, it takes every touch on its rectangle, so nothing below it gets them.
class Layout : public Widget {
public:
    static std::shared_ptr<Layout> create();
    Layout();

    void setBackgroundColor(const Color4B& color);
    void clearBackgroundColor() { hasBackgroundColor_ = false; }
    bool hasBackgroundColor() const { return hasBackgroundColor_; }
    const Color4B& getBackgroundColor() const { return backgroundColor_; }
    // Stretched over the panel. False (one log line) when the picture cannot be loaded.
    bool setBackgroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackgroundImage() const { return background_.getName(); }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    void visit(Renderer& renderer, const DrawState& state) override;
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    WidgetPicture background_;
    Color4B backgroundColor_;
    bool hasBackgroundColor_ = false;
    bool clipping_ = false;
};
using LayoutPtr = std::shared_ptr<Layout>;

class Button final : public Widget {
public:
    // Empty names leave those pictures out.
    static std::shared_ptr<Button> create(const std::string& normal = "", const std::string& pressed = "",
                                          const std::string& disabled = "",
                                          TextureResType type = TextureResType::LOCAL);
    Button();

    // Each false (one log line, the old picture stays) when its picture cannot be loaded.
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    // The size follows the normal picture unless a size was set by hand.
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalImage() const { return normal_.getName(); }
    const std::string& getPressedImage() const { return pressed_.getName(); }
    const std::string& getDisabledImage() const { return disabled_.getName(); }

    // The title is centred on the button; TrueType unless the font name ends in ".fnt".
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }

    // Which picture is shown now: "normal", "pressed" or "disabled" (for tests and logs).
    const char* getShownPicture() const;

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    const WidgetPicture& shownPicture() const;
    bool loadInto(WidgetPicture& picture, const std::string& name, TextureResType type, const char* role);
    void rebuildTitle();

    WidgetPicture normal_;
    WidgetPicture pressed_;
    WidgetPicture disabled_;
    std::string titleText_;
    std::string titleFont_;
    float titleSize_ = 24;
    Color3B titleColor_;
    LabelPtr title_;
};
using ButtonPtr = std::shared_ptr<Button>;

class ImageView final : public Widget {
public:
    static std::shared_ptr<ImageView> create(const std::string& name = "", TextureResType type = TextureResType::LOCAL);
    ImageView();

    // The size follows the picture unless a size was set by hand. False (one log line, the old
    // picture stays) when it cannot be loaded.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getImage() const { return picture_.getName(); }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    WidgetPicture picture_;
};
using ImageViewPtr = std::shared_ptr<ImageView>;

// A vertical scroll view. Children added to it go into its inner container, which is at least as
// large as the view; the view shows part of it, clipped. Dragging scrolls it (no bounce: it stops
// at the ends), also when the drag starts on a button inside, which then gets CANCELED.
// The lookups by tag and name and the removals below act on the inner container.
class ScrollView final : public Layout {
public:
    static std::shared_ptr<ScrollView> create();
    ScrollView();

    using Node::addChild;
    void addChild(const NodePtr& child, int localZOrder, int tag) override;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    template <class T> T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const;
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    Layout* getInnerContainer() const { return inner_.get(); }
    // Never smaller than the view. The distance of the inner top from the view's top is kept.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scrollable range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    // Scrolls on the frame clock over `seconds`; attenuated slows down towards the end.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    bool isAutoScrolling() const { return autoScrolling_; }
    // Whether the top of the inner container is at the top of the view.
    bool isAtTop() const;
    // Movement in points a drag needs before it takes the touch from a button inside.
    static constexpr float kDragThreshold = 10.0f;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    bool handleTouchBegan(Touch* touch) override;
    void handleTouchMoved(Touch* touch) override;
    void handleTouchEnded(Touch* touch) override;
    void handleTouchCancelled(Touch* touch) override;

private:
    float topY() const;
    float bottomY() const;
    void moveInnerTo(float y);
    void startAutoScroll(float targetY, float seconds, bool attenuated);
    void stopAutoScroll();
    void stepAutoScroll(float dt);
    void dragPressed();
    void dragMoved(Touch* touch, Widget* sender);

    LayoutPtr inner_;
    bool dragging_ = false;
    bool autoScrolling_ = false;
    float autoFrom_ = 0;
    float autoTo_ = 0;
    float autoDuration_ = 0;
    float autoElapsed_ = 0;
    bool autoAttenuated_ = false;
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

// TrueType text. The size follows the text unless a size was set by hand.
class Text final : public Widget {
public:
    // The font used when none is given: IPA Gothic from the Debian package fonts-ipafont-gothic.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    static std::shared_ptr<Text> create(const std::string& text = "", const std::string& fontName = "",
                                        float fontSize = 24);
    Text();

    void setString(const std::string& text);
    const std::string& getString() const;
    size_t getStringLength() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Multiplied with the node colour.
    void setTextColor(const Color4B& color);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    // A width wraps the text; (0, 0) lets it take its own size.
    void setTextAreaSize(const Size& size);
    Label* getLabel() const { return label_.get(); }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    void rebuild();

    std::string fontName_;
    float fontSize_ = 24;
    Size areaSize_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    Color4B textColor_;
    std::string text_;
    LabelPtr label_;
};
using TextPtr = std::shared_ptr<Text>;

// Bitmap-font text (AngelCode .fnt). The size follows the text unless a size was set by hand.
class TextBMFont final : public Widget {
public:
    static std::shared_ptr<TextBMFont> create(const std::string& text = "", const std::string& fntFile = "");
    TextBMFont();

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;
    Label* getLabel() const { return label_.get(); }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    void rebuild();

    std::string fntFile_;
    std::string text_;
    LabelPtr label_;
};
using TextBMFontPtr = std::shared_ptr<TextBMFont>;

// The first widget named `name` in root's subtree, root included, depth first in drawing order;
// null when there is none.
Widget* findWidgetByName(Node* root, const std::string& name);
Widget* findWidgetByTag(Node* root, int tag);
template <class T> T* findWidgetByName(Node* root, const std::string& name) {
    return dynamic_cast<T*>(findWidgetByName(root, name));
}

}  // namespace engine
