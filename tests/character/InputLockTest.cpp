#include "ControlsFixture.h"
#include "character/InputLock.h"
#include "character/InputLockObject.h"

namespace tk_test {
namespace {

// The lock count is process-wide, so every test must leave it as it found it (0).
class InputLockTest : public ControlsFixture {
protected:
    InputLockTest() { EXPECT_EQ(InputLockObject::LockCount(), 0) << "a previous test left a lock"; }
    ~InputLockTest() override { EXPECT_EQ(InputLockObject::LockCount(), 0); }

    platform::SceneObject& Blocker(const char* name = "Blocker") {
        auto& o = Make(name);
        o.AddComponent<InputLockObject>();
        return o;
    }
    InputLock& Window(const char* name) { return Make(name).AddComponent<InputLock>(); }
};

TEST_F(InputLockTest, BlockerIsShownExactlyWhileAnyLockIsActive) {
    auto& blocker = Blocker();
    EXPECT_FALSE(blocker.ActiveSelf());  // hidden at creation with no lock

    InputLock& prompt = Window("Prompt");
    InputLock& shop = Window("Shop");
    EXPECT_TRUE(blocker.ActiveSelf());
    EXPECT_EQ(InputLockObject::LockCount(), 2);

    prompt.SetEnabled(false);
    EXPECT_TRUE(blocker.ActiveSelf());
    shop.SetEnabled(false);
    EXPECT_FALSE(blocker.ActiveSelf());

    // Deactivating the window's object counts as disabling it.
    shop.SetEnabled(true);
    EXPECT_TRUE(blocker.ActiveSelf());
    shop.Object().SetActive(false);
    EXPECT_FALSE(blocker.ActiveSelf());
}

TEST_F(InputLockTest, DestroyingALockedWindowReleasesItsLock) {
    auto& blocker = Blocker();
    InputLock& prompt = Window("Prompt");
    Frame();
    Scene().Destroy(prompt.Object());
    Frame();
    EXPECT_FALSE(blocker.ActiveSelf());
}

TEST_F(InputLockTest, NewestBlockerTakesOverAndTheOlderOneIsDestroyed) {
    auto& first = Blocker("First");
    InputLock& prompt = Window("Prompt");
    auto& second = Blocker("Second");
    EXPECT_EQ(&InputLockObject::Instance()->Object(), &second);
    // Made while a lock is active, it stays up.
    EXPECT_TRUE(second.ActiveSelf());
    Frame();
    EXPECT_EQ(Scene().Find("First"), nullptr);
    (void)first;

    prompt.SetEnabled(false);
    EXPECT_FALSE(second.ActiveSelf());
}

TEST_F(InputLockTest, LockWithoutBlockerWarnsAndStillCounts) {
    platform::LogCapture log;
    InputLock& prompt = Window("Prompt");
    EXPECT_TRUE(log.Contains("no blocker in the scene"));
    EXPECT_EQ(InputLockObject::LockCount(), 1);
    // A blocker arriving later (the next scene) sees the lock.
    auto& blocker = Blocker();
    EXPECT_TRUE(blocker.ActiveSelf());
    prompt.SetEnabled(false);
    EXPECT_FALSE(blocker.ActiveSelf());
}

TEST_F(InputLockTest, SceneUnloadWithLocksActiveLeavesNoCountBehind) {
    Blocker();
    Window("Prompt");
    Window("Shop");
    Frame();
    runtime.GetEngine().UnloadAll();
    EXPECT_EQ(InputLockObject::Instance(), nullptr);
}

}  // namespace
}  // namespace tk_test
