/*
 * Passes the request for the review pop-up to a static Java method, with no arguments and no
 * result.
 */
#include "ads/Review.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"

namespace ext {

void Review::popupShow() { ReviewGoogleReviewJni(); }

void Review::ReviewGoogleReviewJni() {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "ReviewGoogleReview", "()V");
}

}  // namespace ext
