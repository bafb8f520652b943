#pragma once
// Waiting routines as C++20 coroutines. A routine is a function returning Routine that
// co_awaits one of the waits below:
//
//   Routine Blink() {
//       while (true) { Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   _blink = StartRoutine(Blink());
//
// Routines resume on the main thread after the frame's Frame hooks (EndOfFrame waits resume
// after rendering). Awaiting another Routine runs it to completion first.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

struct WaitForSeconds {
    float Seconds;  // game (scaled) time
};
struct WaitForSecondsRealtime {
    float Seconds;  // unscaled time
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> Condition;
};
struct WaitWhile {
    std::function<bool()> Condition;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };

struct RoutineHandle {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
};

class Routine {
public:
    struct promise_type {
        WaitKind Wait = WaitKind::None;
        double Duration = 0;  // seconds asked for; the scheduler turns it into `until`
        double Until = 0;
        std::uint64_t SetFrame = 0;  // frame in which the wait began
        std::function<bool()> Condition;
        bool Invert = false;
        std::coroutine_handle<promise_type> Child;
        std::exception_ptr Error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            Wait = WaitKind::Seconds;
            Duration = w.Seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            Wait = WaitKind::RealSeconds;
            Duration = w.Seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            Wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(EndOfFrame) {
            Wait = WaitKind::EndOfFrame;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            Wait = WaitKind::Until;
            Condition = std::move(w.Condition);
            Invert = false;
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            Wait = WaitKind::Until;
            Condition = std::move(w.Condition);
            Invert = true;
            return {};
        }
        std::suspend_always await_transform(Routine&& nested);
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

inline std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    Wait = WaitKind::Child;
    Child = nested.Release();
    return {};
}

}  // namespace platform
