// The cross-promotion icon operations of every screen; the screen's icon row does the work.

#include "frame/Common.h"

#include <memory>

#include "frame/PromotionIcons.h"

PromotionIcons& Common::promotionIcons() {
    if (!promotionIcons_) promotionIcons_ = std::make_unique<PromotionIcons>();
    return *promotionIcons_;
}

void Common::showYorvIcon(engine::Node* layer) { promotionIcons().show(layer); }
void Common::tapIcon(engine::Node* item) { promotionIcons().tap(item); }
