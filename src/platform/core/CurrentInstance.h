#pragma once
// "The current T": the owner of the latest live registration, with the one before it current
// again when that registration ends. An owner usually holds one as its last data member, so it is
// registered once its other members exist and unregistered right after its destructor's body.
// A registration that ends out of order is unlinked where it sits, so the current pointer never
// names a destroyed owner.

namespace platform {

template <class T>
class CurrentInstance {
public:
    explicit CurrentInstance(T& owner) : _owner(&owner), _below(s_top) {
        if (_below) _below->_above = this;
        s_top = this;
    }
    ~CurrentInstance() {
        if (_below) _below->_above = _above;
        if (_above)
            _above->_below = _below;
        else
            s_top = _below;
    }
    CurrentInstance(const CurrentInstance&) = delete;
    CurrentInstance& operator=(const CurrentInstance&) = delete;

    // No registration lives below this one (the outermost, e.g. a test's only runtime).
    bool Outermost() const { return _below == nullptr; }
    // Null when no registration is live.
    static T* Get() { return s_top ? s_top->_owner : nullptr; }

private:
    static inline CurrentInstance* s_top = nullptr;
    T* _owner;
    CurrentInstance* _below;
    CurrentInstance* _above = nullptr;
};

}  // namespace platform
