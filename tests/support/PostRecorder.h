#pragma once
// Records the notification-centre posts of the names it is told to watch, in order, while alive.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/notification_center.h"

namespace testing_support {

class PostRecorder final {
public:
    explicit PostRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            engine::NotificationCenter::getInstance()->addObserver(this, name,
                                                                   [this, name](void*) { posts.push_back(name); });
        }
    }
    ~PostRecorder() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count(posts.begin(), posts.end(), name));
    }

    std::vector<std::string> posts;
};

}  // namespace testing_support
