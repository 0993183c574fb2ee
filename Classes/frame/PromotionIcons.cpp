#include "frame/PromotionIcons.h"

#include <cstdio>
#include <random>
#include <set>

#include "ads/OpenUrl.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sprite_frame.h"
#include "platform/system.h"
#include "platform/widgets.h"
#include "services/IconSlots.h"

namespace {

constexpr const char* kIconSheet = "icon-114.plist";
constexpr const char* kIconList = "iconUrl.plist";
constexpr float kIconScale = 0.7f;
constexpr float kIconPitch = 87.0f;
constexpr float kIconMargin = 10.0f;

std::string iconFrame(int icon) {
    char name[32];
    std::snprintf(name, sizeof name, "icons/%02d.png", icon);
    return name;
}

// Every icon has its picture and a text address; otherwise the list is not fit to show.
bool iconListFits(const engine::ValueMap& list, int iconCount) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (int icon = 0; icon < iconCount; ++icon) {
        const engine::Value& address = list.count(std::to_string(icon)) != 0 ? list.at(std::to_string(icon)) : engine::Value();
        if (address.getType() != engine::Value::Type::Text || address.asString().empty()) {
            engine::logWarning("%s has no address for icon %d; no icon is shown", kIconList, icon);
            return false;
        }
        if (!frames->hasSpriteFrame(iconFrame(icon))) {
            engine::logWarning("%s has no picture %s; no icon is shown", kIconSheet, iconFrame(icon).c_str());
            return false;
        }
    }
    return true;
}

std::set<int> drawnIcons(const engine::ValueMap& iconDrawn) {
    std::set<int> drawn;
    for (const auto& [key, value] : iconDrawn) {
        if (value.asBool()) drawn.insert(engine::Value(key).asInt());
    }
    return drawn;
}

}  // namespace

void PromotionIcons::show(engine::Node* layer) {
    if (layer == nullptr) {
        engine::logWarning("showYorvIcon: no layer to add the icons to");
        return;
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kIconSheet);
    const common::IconSlots::Config config;
    const engine::ValueMap list = engine::FileUtils::getValueMapFromFile(kIconList);
    if (!iconListFits(list, config.iconCount)) return;

    // A device number seeds a Mersenne Twister, whose first output seeds the draw's generator.
    std::mt19937 seeder(engine::System::random32());
    std::minstd_rand generator(seeder());
    std::set<int> drawn = drawnIcons(iconDrawn_);
    const std::vector<int> icons =
        common::IconSlots::draw(config, drawn, [&generator] { return static_cast<uint32_t>(generator()); });

    for (int slot = 0; slot < static_cast<int>(icons.size()); ++slot) {
        const int icon = icons[static_cast<size_t>(slot)];
        if (icon == common::IconSlots::kNoIcon) {
            engine::logWarning("showYorvIcon: every icon is shown already; slot %d stays empty", slot);
            continue;
        }
        iconDrawn_[std::to_string(icon)] = engine::Value(true);
        iconUrl_[std::to_string(slot)] = list.at(std::to_string(icon));

        auto item = engine::Button::create(iconFrame(icon), iconFrame(icon), "", engine::Widget::TextureResType::PLIST);
        item->setName("btnIcon" + std::to_string(slot));
        item->setTag(slot);
        item->setScale(kIconScale);
        item->setAnchorPoint(engine::Vec2(0, 0));
        item->setPosition(engine::Vec2(kIconPitch * static_cast<float>(slot) + kIconMargin, kIconMargin));
        engine::Button* pressed = item.get();
        pressed->addTouchEventListener([this, pressed](engine::Widget*, engine::Widget::TouchEventType type) {
            if (type == engine::Widget::TouchEventType::ENDED) tap(pressed);
        });

        auto menu = engine::Node::create();
        menu->setPosition(engine::Vec2(0, 0));
        menu->addChild(item);
        menu->setVisible(true);
        layer->addChild(menu);
    }
}

void PromotionIcons::tap(const engine::Node* item) const {
    if (item == nullptr) return;
    const std::string slot = std::to_string(item->getTag());
    const std::string address = iconUrl_.count(slot) != 0 ? iconUrl_.at(slot).asString() : std::string();
    engine::logInfo("icon tap:%s", address.c_str());
    if (!OpenUrl::isOpenable(address)) {
        engine::logWarning("icon %s: the address is not a web or store address; it is not opened", slot.c_str());
        return;
    }
    OpenUrl::show(address.c_str());
}
