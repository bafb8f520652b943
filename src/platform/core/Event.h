#pragma once
// Multicast event lists with the semantics the game relies on everywhere:
//  - handlers run synchronously in the order they were added;
//  - a handler added twice runs twice; Remove takes away one subscription (the latest);
//  - every handler present when Raise starts runs exactly once in that raise, even if it
//    (or another handler) removes it meanwhile; handlers added during a raise wait for the next.
// Raising allocates nothing: removal during a raise only marks the slot, and the list is
// compacted when the outermost raise returns.

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Identity of a subscription, used to find it again for Remove. Bound members are identified by
// (object, method); free functions by their address; lambdas by the token returned from Add.
struct HandlerKey {
    const void* Object = nullptr;
    unsigned char Method[16] = {};
    std::uint64_t Token = 0;

    friend bool operator==(const HandlerKey& a, const HandlerKey& b) {
        return a.Object == b.Object && a.Token == b.Token && std::memcmp(a.Method, b.Method, 16) == 0;
    }
};

template <class M>
HandlerKey MakeMethodKey(const void* object, M method) {
    static_assert(sizeof(M) <= 16, "member pointer larger than expected");
    HandlerKey key;
    key.Object = object;
    std::memcpy(key.Method, &method, sizeof(M));
    return key;
}

class EventBase;

// One handler's place in an event, held by whoever subscribed. Destroying or resetting it
// unsubscribes, so a component never has to mirror an Add with a Remove. When the event dies
// first, the subscription just goes quiet: it is told so, and its reset does nothing.
class Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept { MoveFrom(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the handler (if its event still lives) and empties this handle.
    inline void Reset();
    bool Active() const { return _event != nullptr; }

private:
    friend class EventBase;
    inline void MoveFrom(Subscription& other) noexcept;

    EventBase* _event = nullptr;
    HandlerKey _key;
    // Intrusive list of the event's subscriptions, so that neither subscribing nor the event's
    // death needs a container of its own.
    Subscription* _prev = nullptr;
    Subscription* _next = nullptr;
};

class EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    virtual bool Remove(const HandlerKey& key) = 0;

protected:
    ~EventBase() {
        for (Subscription* s = _subscriptions; s;) {
            Subscription* next = s->_next;
            s->_event = nullptr;
            s->_prev = s->_next = nullptr;
            s = next;
        }
    }

    Subscription Track(const HandlerKey& key) {
        Subscription s;
        s._event = this;
        s._key = key;
        Link(s);
        return s;
    }

private:
    friend class Subscription;

    void Link(Subscription& s) {
        s._prev = nullptr;
        s._next = _subscriptions;
        if (_subscriptions) _subscriptions->_prev = &s;
        _subscriptions = &s;
    }
    void Unlink(Subscription& s) {
        if (s._prev)
            s._prev->_next = s._next;
        else
            _subscriptions = s._next;
        if (s._next) s._next->_prev = s._prev;
        s._prev = s._next = nullptr;
    }
    // A moved handle takes its old place in the list.
    void Relink(Subscription& from, Subscription& to) {
        to._prev = from._prev;
        to._next = from._next;
        if (to._prev)
            to._prev->_next = &to;
        else
            _subscriptions = &to;
        if (to._next) to._next->_prev = &to;
        from._prev = from._next = nullptr;
    }

    Subscription* _subscriptions = nullptr;
};

inline void Subscription::Reset() {
    if (!_event) return;
    EventBase* event = std::exchange(_event, nullptr);
    event->Unlink(*this);
    event->Remove(_key);
}

inline void Subscription::MoveFrom(Subscription& other) noexcept {
    _event = std::exchange(other._event, nullptr);
    _key = other._key;
    if (_event) _event->Relink(other, *this);
}

template <class... Args>
class Event final : public EventBase {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    ~Event() = default;

    // Adds a handler for as long as the returned subscription lives.
    [[nodiscard]] Subscription Subscribe(Function fn) { return Track(Add(std::move(fn))); }
    template <class T, class R, class... P>
    [[nodiscard]] Subscription Subscribe(T* object, R (T::*method)(P...)) {
        Add(object, method);
        return Track(MakeMethodKey(object, method));
    }

    // Adds a callable; the returned key removes it again.
    HandlerKey Add(Function fn) {
        HandlerKey key;
        key.Token = NextToken();
        Push(key, std::move(fn));
        return key;
    }

    // Adds a callable under an owner, so RemoveOwner(owner) can drop all of the owner's handlers.
    HandlerKey Add(const void* owner, Function fn) {
        HandlerKey key;
        key.Object = owner;
        key.Token = NextToken();
        Push(key, std::move(fn));
        return key;
    }

    template <class T, class R, class... P>
    void Add(T* object, R (T::*method)(P...)) {
        Push(MakeMethodKey(object, method), [object, method](Args... args) { (object->*method)(args...); });
    }

    // A template so that a capture-less lambda picks the std::function overload instead of
    // being ambiguous between the two conversions.
    template <class F>
    requires std::is_same_v<F, void (*)(Args...)>
    void Add(F fn) {
        HandlerKey key;
        std::memcpy(key.Method, &fn, sizeof(fn));
        Push(key, fn);
    }

    template <class T, class R, class... P>
    bool Remove(T* object, R (T::*method)(P...)) {
        return Remove(MakeMethodKey(object, method));
    }

    bool Remove(void (*fn)(Args...)) {
        HandlerKey key;
        std::memcpy(key.Method, &fn, sizeof(fn));
        return Remove(key);
    }

    // Removes the latest live subscription with this key. Returns false when there is none.
    bool Remove(const HandlerKey& key) override {
        for (auto it = _pending.rbegin(); it != _pending.rend(); ++it) {
            if (it->RemovedAt == 0 && it->Key == key) {
                _pending.erase(std::next(it).base());
                return true;
            }
        }
        for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
            if (it->RemovedAt == 0 && it->Key == key) {
                it->RemovedAt = ++_stamp;
                if (_depth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    // Removes every subscription whose key names this owner object.
    void RemoveOwner(const void* owner) {
        for (auto& slot : _slots)
            if (slot.RemovedAt == 0 && slot.Key.Object == owner) slot.RemovedAt = ++_stamp;
        std::erase_if(_pending, [owner](const Slot& s) { return s.Key.Object == owner; });
        if (_depth == 0) Compact();
    }

    void Clear() {
        for (auto& slot : _slots)
            if (slot.RemovedAt == 0) slot.RemovedAt = ++_stamp;
        _pending.clear();
        if (_depth == 0) Compact();
    }

    void Raise(Args... args) {
        const std::uint64_t raisedAt = ++_stamp;
        const std::size_t count = _slots.size();
        ++_depth;
        for (std::size_t i = 0; i < count; ++i) {
            // A slot removed after this raise began still runs in it; one removed before does not.
            const std::uint64_t removedAt = _slots[i].RemovedAt;
            if (removedAt != 0 && removedAt < raisedAt) continue;
            // Handlers added meanwhile go to _pending, so _slots never reallocates under this call.
            _slots[i].Fn(args...);
        }
        if (--_depth == 0) Compact();
    }

    void operator()(Args... args) { Raise(args...); }

    // Raise for handlers that may throw (reward actions of other subsystems): each one runs in
    // its own try, a throw is handed to failed (on the raising thread) and the rest still run,
    // and the list is left as consistent as after a plain raise.
    template <class OnFailure>
    void RaiseGuarded(OnFailure&& failed, Args... args) {
        const std::uint64_t raisedAt = ++_stamp;
        const std::size_t count = _slots.size();
        ++_depth;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t removedAt = _slots[i].RemovedAt;
            if (removedAt != 0 && removedAt < raisedAt) continue;
            try {
                _slots[i].Fn(args...);
            } catch (...) {
                failed(std::current_exception());
            }
        }
        if (--_depth == 0) Compact();
    }

    // Number of live subscriptions.
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& slot : _slots) n += slot.RemovedAt == 0 ? 1 : 0;
        return n + _pending.size();
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        HandlerKey Key;
        Function Fn;
        std::uint64_t RemovedAt = 0;
    };

    static std::uint64_t NextToken() {
        static std::uint64_t token = 0;
        return ++token;
    }

    void Push(const HandlerKey& key, Function fn) {
        (_depth > 0 ? _pending : _slots).push_back(Slot{key, std::move(fn), 0});
    }

    void Compact() {
        std::erase_if(_slots, [](const Slot& s) { return s.RemovedAt != 0; });
        if (!_pending.empty()) {
            for (auto& slot : _pending) _slots.push_back(std::move(slot));
            _pending.clear();
        }
    }

    std::vector<Slot> _slots;
    std::vector<Slot> _pending;
    std::uint64_t _stamp = 0;
    int _depth = 0;
};

}  // namespace platform
