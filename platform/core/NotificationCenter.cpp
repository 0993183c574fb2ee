/*
 * Delivers named notifications to registered handlers through one shared instance. Handlers may
 * add, remove, post again or destroy the centre during a delivery, so removal first marks an
 * observer and a later sweep erases it. A depth counter tells when the outermost post has ended
 * and sweeping or a postponed deletion may go ahead.
 */
#include "platform/notification_center.h"

#include <algorithm>

#include "platform/log.h"

namespace engine {
namespace {
// Returns the pointer by reference so that the callers can assign it, both to create the centre
// and to forget it.
NotificationCenter*& instance() {
    static NotificationCenter* centre = nullptr;
    return centre;
}
}  // namespace

NotificationCenter* NotificationCenter::getInstance() {
    if (instance() == nullptr) instance() = new NotificationCenter();
    return instance();
}

void NotificationCenter::destroyInstance() {
    NotificationCenter* centre = instance();
    if (centre == nullptr) return;
    // Cleared before anything else, so a handler still running that asks for the instance gets a
    // new centre, not the dying one.
    instance() = nullptr;
    if (centre->delivering_ > 0) {
        // Destroyed from inside a handler: the post under way ends first, calling no one else.
        for (auto& [name, list] : centre->observers_) {
            for (auto& observer : list) observer.removed = true;
        }
        centre->destroyPending_ = true;
        return;
    }
    delete centre;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
    if (!handler) {
        logWarning("NotificationCenter: observer of \"%s\" without a handler ignored", name.c_str());
        return;
    }
    auto& list = observers_[name];
    // An owner has at most one live observer per name, and a second call keeps the first handler.
    // Marked entries do not count, so a handler can remove its owner and add it again within the
    // same post.
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const Observer& o) { return !o.removed && o.owner == owner; });
    if (known) return;
    list.push_back(Observer{owner, std::make_shared<const Handler>(std::move(handler)), false});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    auto it = observers_.find(name);
    if (it == observers_.end()) return;
    for (auto& observer : it->second) {
        if (observer.owner == owner && !observer.removed) {
            // Marking takes effect at once for a post under way, which skips this entry, yet
            // leaves the indexes it reads by unchanged.
            observer.removed = true;
            hasRemoved_ = true;
        }
    }
    removeMarked();
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (auto& [name, list] : observers_) {
        for (auto& observer : list) {
            if (observer.owner == owner && !observer.removed) {
                observer.removed = true;
                hasRemoved_ = true;
            }
        }
    }
    removeMarked();
}

void NotificationCenter::postNotification(const std::string& name, void* object) {
    auto it = observers_.find(name);
    if (it == observers_.end()) return;
    // The map's nodes stay put while other names are added; this list is only appended to
    // (which may move its elements), so it is read by index and each handler is held.
    std::vector<Observer>& list = it->second;
    const size_t count = list.size();  // observers added during the post wait for the next one
    // Counts nesting: a handler that posts again raises it to 2, and the inner post's removeMarked
    // then does nothing.
    ++delivering_;
    for (size_t i = 0; i < count; ++i) {
        if (list[i].removed) continue;
        // The copy keeps the function alive if its entry moves or is removed during the call.
        const std::shared_ptr<const Handler> handler = list[i].handler;
        (*handler)(object);
    }
    --delivering_;
    if (delivering_ == 0 && destroyPending_) {
        // destroyInstance has already let go of the centre, so the outermost post must free it,
        // and must touch no member afterwards.
        delete this;
        return;
    }
    removeMarked();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    auto it = observers_.find(name);
    if (it == observers_.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const Observer& o) { return !o.removed; }));
}

void NotificationCenter::removeMarked() {
    // Erasing during a post would shift the entries it indexes, or free its list. The flag spares
    // a scan of all names when nothing was marked.
    if (delivering_ > 0 || !hasRemoved_) return;
    for (auto it = observers_.begin(); it != observers_.end();) {
        std::erase_if(it->second, [](const Observer& o) { return o.removed; });
        // Names left without observers are dropped too, so the map does not grow with names once
        // used.
        it = it->second.empty() ? observers_.erase(it) : std::next(it);
    }
    hasRemoved_ = false;
}

}  // namespace engine
