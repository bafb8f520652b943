/*
 * Checks the order in which an event calls its handlers and how handlers may come and go, even
 * from inside a raise. A raise works on the handlers present when it began: one removed meanwhile
 * still runs in it, one added waits for the next raise. Handlers leave by key, by object and
 * method, by function, by owner, or when a subscription handle ends. The calls are written into a
 * log, so comparing it checks both which handlers ran and in what order.
 */
#include "platform/core/Event.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using platform::Event;
using Log = std::vector<std::string>;

struct Listener {
    Log* log;
    std::string name;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};

// A free function cannot capture, so the test points this at its own local log before raising.
Log* g_freeLog = nullptr;
void FreeHandler(int v) {
    g_freeLog->push_back("free" + std::to_string(v));
}

TEST(EventTest, HandlersRunInOrderAddedAndDuplicatesRunTwice) {
    Event<int> ev;
    Log log;
    ev.Add([&](int v) { log.push_back("a" + std::to_string(v)); });
    ev.Add([&](int v) { log.push_back("b" + std::to_string(v)); });
    Listener l{&log, "m"};
    ev.Add(&l, &Listener::OnValue);
    ev.Add(&l, &Listener::OnValue);
    ev.Raise(1);
    EXPECT_EQ(log, (Log{"a1", "b1", "m1", "m1"}));
}

TEST(EventTest, RaisingWithoutHandlersDoesNothing) {
    Event<int> ev;
    ev.Raise(3);
    EXPECT_TRUE(ev.Empty());
}

TEST(EventTest, CaptureLessLambdaAndFreeFunctionCanBeAdded) {
    Event<int> ev;
    Log log;
    g_freeLog = &log;
    ev.Add([](int) {});  // the game's usual "one empty handler" start
    ev.Add(&FreeHandler);
    ev.Raise(2);
    EXPECT_EQ(log, (Log{"free2"}));
    EXPECT_TRUE(ev.Remove(&FreeHandler));
    ev.Raise(3);
    EXPECT_EQ(log, (Log{"free2"}));
}

TEST(EventTest, RemoveTakesAwayOneSubscriptionTheLatest) {
    Event<int> ev;
    Log log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    ev.Add(&a, &Listener::OnValue);
    ev.Add(&b, &Listener::OnValue);
    ev.Add(&a, &Listener::OnValue);
    EXPECT_TRUE(ev.Remove(&a, &Listener::OnValue));
    ev.Raise(1);
    // The latest "a" went; the earlier one keeps its place before "b".
    EXPECT_EQ(log, (Log{"a1", "b1"}));
    // Each Remove takes one subscription: this second call takes the last that a had, and the
    // third finds none.
    EXPECT_TRUE(ev.Remove(&a, &Listener::OnValue));
    EXPECT_FALSE(ev.Remove(&a, &Listener::OnValue));
    log.clear();
    ev.Raise(2);
    EXPECT_EQ(log, (Log{"b2"}));
}

TEST(EventTest, BoundMembersAreIdentifiedByObjectAndMethod) {
    Event<int> ev;
    Log log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    ev.Add(&a, &Listener::OnValue);
    ev.Add(&a, &Listener::Other);
    ev.Add(&b, &Listener::OnValue);
    // b is subscribed, but not with Other; object and method must both match.
    EXPECT_FALSE(ev.Remove(&b, &Listener::Other));
    EXPECT_TRUE(ev.Remove(&a, &Listener::OnValue));
    ev.Raise(1);
    EXPECT_EQ(log, (Log{"aother1", "b1"}));
}

TEST(EventTest, LambdaIsRemovedByItsKey) {
    Event<int> ev;
    Log log;
    auto first = ev.Add([&](int) { log.push_back("x"); });
    ev.Add([&](int) { log.push_back("y"); });
    EXPECT_TRUE(ev.Remove(first));
    EXPECT_FALSE(ev.Remove(first));
    ev.Raise(0);
    EXPECT_EQ(log, (Log{"y"}));
}

TEST(EventTest, RemoveOwnerDropsAllOfTheOwnersHandlers) {
    Event<int> ev;
    Log log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    ev.Add(&a, &Listener::OnValue);
    ev.Add(&a, [&](int) { log.push_back("a-lambda"); });
    ev.Add(&b, &Listener::OnValue);
    ev.Add(&a, &Listener::Other);
    // This covers the lambda as well, because it was added with &a as its owner; only b's handler
    // is left.
    ev.RemoveOwner(&a);
    ev.Raise(1);
    EXPECT_EQ(log, (Log{"b1"}));
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(EventTest, HandlerRemovedDuringRaiseStillRunsInThatRaise) {
    // Rows: who removes whom while the event is being raised.
    struct Case {
        const char* name;
        int remover;  // index of the handler that removes
        int removed;  // index of the handler it removes
    };
    for (Case c : {Case{"itself", 1, 1}, Case{"a later one", 0, 2}, Case{"an earlier one", 2, 0}}) {
        SCOPED_TRACE(c.name);
        Event<> ev;
        Log log;
        // The handlers capture this array by reference, since a key exists only once its Add has
        // returned and handler 0 may have to read key 2.
        platform::HandlerKey keys[3];
        for (int i = 0; i < 3; ++i) {
            keys[i] = ev.Add([&, i] {
                log.push_back(std::to_string(i));
                if (i == c.remover) ev.Remove(keys[c.removed]);
            });
        }
        // This raise logs all three whichever is removed; the second one shows that the removal
        // did take effect.
        ev.Raise();
        EXPECT_EQ(log, (Log{"0", "1", "2"}));
        log.clear();
        ev.Raise();
        Log expected;
        for (int i = 0; i < 3; ++i)
            if (i != c.removed) expected.push_back(std::to_string(i));
        EXPECT_EQ(log, expected);
    }
}

TEST(EventTest, ClearDuringRaiseLetsTheRaiseFinish) {
    Event<> ev;
    Log log;
    ev.Add([&] {
        log.push_back("a");
        ev.Clear();
    });
    ev.Add([&] { log.push_back("b"); });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_TRUE(ev.Empty());
}

TEST(EventTest, HandlerAddedDuringRaiseRunsFromTheNextRaise) {
    Event<> ev;
    Log log;
    bool added = false;
    ev.Add([&] {
        log.push_back("a");
        // Without this flag every raise would add one more late handler.
        if (!added) {
            added = true;
            ev.Add([&] { log.push_back("late"); });
        }
    });
    ev.Raise();
    EXPECT_EQ(log, (Log{"a"}));
    ev.Raise();
    EXPECT_EQ(log, (Log{"a", "a", "late"}));
}

TEST(EventTest, HandlerAddedAndRemovedDuringRaiseNeverRuns) {
    Event<> ev;
    Log log;
    ev.Add([&] {
        auto key = ev.Add([&] { log.push_back("ghost"); });
        ev.Remove(key);
    });
    ev.Raise();
    ev.Raise();
    EXPECT_TRUE(log.empty());
    // Only the outer handler remains after two raises, so the short-lived ones do not pile up.
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(EventTest, NestedRaiseRunsAllHandlersInnerFirst) {
    Event<int> ev;
    Log log;
    platform::HandlerKey bKey;
    ev.Add([&](int depth) {
        log.push_back("a" + std::to_string(depth));
        if (depth == 0) ev.Raise(1);
    });
    bKey = ev.Add([&](int depth) {
        log.push_back("b" + std::to_string(depth));
        // Removed inside the inner raise: the outer raise, already under way, still runs it.
        if (depth == 1) ev.Remove(bKey);
    });
    // Raise 0 runs a, which starts raise 1: that runs a and b, and b removes itself. Raise 0 then
    // still reaches b, which was present when it began.
    ev.Raise(0);
    EXPECT_EQ(log, (Log{"a0", "a1", "b1", "b0"}));
    log.clear();
    ev.Raise(5);
    EXPECT_EQ(log, (Log{"a5"}));
}

TEST(EventTest, RemovedBeforeANestedRaiseDoesNotRunInIt) {
    Event<int> ev;
    Log log;
    platform::HandlerKey bKey;
    ev.Add([&](int depth) {
        log.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            ev.Remove(bKey);
            ev.Raise(1);
        }
    });
    bKey = ev.Add([&](int depth) { log.push_back("b" + std::to_string(depth)); });
    // The inner raise begins after b was removed and skips it; the outer one began before and
    // still runs it.
    ev.Raise(0);
    EXPECT_EQ(log, (Log{"a0", "a1", "b0"}));
}

TEST(EventTest, RaiseAllocatesNothing) {
    Event<int, float> ev;
    int sum = 0;
    for (int i = 0; i < 4; ++i) ev.Add([&sum](int v, float) { sum += v; });
    platform::HandlerKey removable = ev.Add([&sum](int, float) { sum += 100; });
    ev.Add([&](int v, float) {
        // Removing during a raise only marks the slot; compaction must not allocate either.
        ev.Remove(removable);
        sum += v;
    });
    // Starts after the handlers are added, so that only the two raises are counted.
    tk_test::AllocationScope allocations;
    ev.Raise(1, 0.5f);
    ev.Raise(2, 0.5f);
    EXPECT_EQ(allocations.Count(), 0);
    // The first raise adds four times 1, the 100 of the handler being removed and 1 from the
    // remover, 105 in all. The second adds four times 2 and 2 more, which is 10.
    EXPECT_EQ(sum, 5 + 100 + 10);
}

}  // namespace

namespace {

using platform::Subscription;

TEST(SubscriptionTest, EndsWithItsHandleAndSurvivesMovesAndTheEventsDeath) {
    Log log;
    Listener a{&log, "a"};
    {
        Event<int> ev;
        Subscription kept = ev.Subscribe(&a, &Listener::OnValue);
        std::vector<Subscription> many;
        for (int i = 0; i < 8; ++i)  // reallocations move the handles under the event's feet
            many.push_back(ev.Subscribe([&log, i](int v) { log.push_back(std::to_string(i * 100 + v)); }));
        EXPECT_EQ(ev.Count(), 9u);
        // Ends the handles for i = 2 to 5, leaving i = 0, 1, 6 and 7 beside the bound member: 9 -
        // 4 = 5.
        many.erase(many.begin() + 2, many.begin() + 6);
        EXPECT_EQ(ev.Count(), 5u);
        ev.Raise(1);
        EXPECT_EQ(log, (Log{"a1", "1", "101", "601", "701"}));

        Subscription moved = std::move(kept);
        EXPECT_FALSE(kept.Active());
        kept.Reset();  // an emptied handle does nothing
        EXPECT_EQ(ev.Count(), 5u);
        // The move handed the subscription to this handle, so this reset, unlike the one on the
        // emptied handle, removes the handler.
        moved.Reset();
        EXPECT_EQ(ev.Count(), 4u);
        moved = ev.Subscribe(&a, &Listener::Other);
        many.front() = std::move(moved);  // assigning over a live handle ends the old one
        // The new subscription adds one and the replaced i = 0 handler goes: 4 + 1 - 1 = 4. The
        // new one runs last, although its handle now sits at the front of the vector.
        EXPECT_EQ(ev.Count(), 4u);
        log.clear();
        ev.Raise(2);
        EXPECT_EQ(log, (Log{"102", "602", "702", "aother2"}));
    }
    // Declared outside the event's block so that the handles live longer than the event they came
    // from.
    std::vector<Subscription> outliving;
    {
        Event<int> ev;
        outliving.push_back(ev.Subscribe(&a, &Listener::OnValue));
        outliving.push_back(ev.Subscribe([](int) {}));
    }
    EXPECT_FALSE(outliving[0].Active());
    EXPECT_FALSE(outliving[1].Active());
    outliving.clear();  // must not touch the dead event (the sanitizers watch)
}

TEST(SubscriptionTest, ResetDuringARaiseLetsThatRaiseFinish) {
    Event<> ev;
    Log log;
    // Both exist before the first lambda, which captures them by reference and ends them while it
    // is itself running.
    Subscription first, second;
    first = ev.Subscribe([&] {
        log.push_back("first");
        first.Reset();
        second.Reset();
    });
    second = ev.Subscribe([&] { log.push_back("second"); });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_TRUE(ev.Empty());
}

}  // namespace
