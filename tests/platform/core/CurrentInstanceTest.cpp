/*
 * Checks the static lookup of a type's current instance while several owners register and leave.
 * An owner holds its registration as a member, so registering and leaving follow construction and
 * destruction; the lookup gives the newest one still registered, or null when there is none. The
 * first test expects null at its start, so no registration of the same type may outlive its test.
 */
#include <gtest/gtest.h>

#include "platform/core/CurrentInstance.h"

#include <memory>
#include <optional>

using platform::CurrentInstance;

namespace {

struct Owner {
    CurrentInstance<Owner> Current{*this};
};

TEST(CurrentInstanceTest, TheLatestLiveOwnerIsCurrentAndThePreviousReturns) {
    EXPECT_EQ(CurrentInstance<Owner>::Get(), nullptr);
    {
        Owner outer;
        EXPECT_EQ(CurrentInstance<Owner>::Get(), &outer);
        {
            Owner inner;
            EXPECT_EQ(CurrentInstance<Owner>::Get(), &inner);
        }
        EXPECT_EQ(CurrentInstance<Owner>::Get(), &outer);
    }
    EXPECT_EQ(CurrentInstance<Owner>::Get(), nullptr);
}

// Owners created a, b, c; ended in every order, the current one is always the newest still alive.
TEST(CurrentInstanceTest, OwnersEndingOutOfOrderNeverLeaveADestroyedOneCurrent) {
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        std::unique_ptr<Owner> owners[3];
        for (auto& o : owners) o = std::make_unique<Owner>();
        for (int end : order) {
            owners[end].reset();
            // Owners are stored in the order they were made, so the last filled slot is the newest
            // one alive.
            Owner* newest = nullptr;
            for (auto& o : owners)
                if (o) newest = o.get();
            EXPECT_EQ(CurrentInstance<Owner>::Get(), newest);
        }
    }
}

// An optional registration can be ended by hand while its object lives on, which a plain member
// cannot.
struct Switchable {
    std::optional<CurrentInstance<Switchable>> Current;
};

TEST(CurrentInstanceTest, ARegistrationCanEndBeforeItsOwner) {
    Switchable a, b;
    a.Current.emplace(a);
    b.Current.emplace(b);
    b.Current.reset();
    EXPECT_EQ(CurrentInstance<Switchable>::Get(), &a);
    a.Current.reset();
    EXPECT_EQ(CurrentInstance<Switchable>::Get(), nullptr);
}

}  // namespace
