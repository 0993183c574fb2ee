// The purchase flow of a screen: payments in count and in hearts over its store, its settings
// table and its wallet. The flow draws nothing; the screen that sells asks and shows.

#include "frame/Common.h"

#include "services/PurchaseFlow.h"

common::PurchaseFlow Common::purchaseFlow() { return common::PurchaseFlow(*userDefault, settings, context_.wallet()); }
