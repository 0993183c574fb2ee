// The rewarded-video operations of every screen; the screen's video offer does the work.

#include "frame/Common.h"

#include <memory>

#include "frame/VideoOffer.h"

// Passes the rewarded-video calls, from loading to the closing dialogs, to one VideoOffer that is
// built for this screen on first use and then kept, so successive calls meet the same object.
VideoOffer& Common::videoOffer() {
    if (!videoOffer_) videoOffer_ = std::make_unique<VideoOffer>(*this);
    return *videoOffer_;
}

void Common::loadVideoTrigger() { videoOffer().loadVideoTrigger(); }
// The three texts go on in the same order as plain pointers; nothing is copied or checked for null
// here.
void Common::triggerSuccess(const char* text1, const char* text2, const char* text3) {
    videoOffer().triggerSuccess(text1, text2, text3);
}
void Common::triggerFailure(const char* key, const char* error) { videoOffer().triggerFailure(key, error); }
void Common::conversion(const char* amount, const char* text2, const char* text3) {
    videoOffer().conversion(amount, text2, text3);
}
void Common::conversionError(const char* message) { videoOffer().conversionError(message); }
void Common::closeVideoLP() { videoOffer().closeVideoLP(); }
void Common::failVideoLP() { videoOffer().failVideoLP(); }
// The float is ignored.
void Common::createMovieDialog(float) { videoOffer().createMovieDialog(); }
void Common::callCreateNormalDialog(float) { videoOffer().callCreateNormalDialog(); }
