#pragma once
// Named posts delivered at once, on the caller's thread, to the observers of that name in the
// order they registered. Observers belong to an owner, which removes all of its own at once
// (a screen does so when it ends). Handlers may add and remove observers and post other names
// while a post is delivered: a removed observer that has not been reached is not called, an
// added one is called from the next post on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class NotificationCenter final {
public:
    using Handler = std::function<void(void* object)>;

    static NotificationCenter* getInstance();
    // Forgets every observer; the next getInstance starts afresh (an application restart).
    static void destroyInstance();

    // One observer per owner and name: a second registration of the pair is ignored.
    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void postNotification(const std::string& name, void* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* owner = nullptr;
        std::shared_ptr<const Handler> handler;  // shared: a call survives its own removal
        bool removed = false;
    };

    NotificationCenter() = default;
    void removeMarked();

    // Lists are erased from only when no post is being delivered.
    std::unordered_map<std::string, std::vector<Observer>> observers_;
    int delivering_ = 0;
    bool hasRemoved_ = false;
    bool destroyPending_ = false;
};

}  // namespace engine
