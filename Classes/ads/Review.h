#pragma once
// The store's review pop-up.

namespace ext {

class Review final {
public:
    static void popupShow();

private:
    static void ReviewGoogleReviewJni();
};

}  // namespace ext
