/*
 * Tests a queue of texts that is kept in a database file, or in memory when there is no usable
 * file. Texts go in with Add, are read in order with Peek, which leaves them in place, and go away
 * once RemoveThrough gets the id of the last one to drop. The fixture gives each test its own
 * folder and a path to a settings.db that does not exist yet, and Persistent tells a test which
 * kind of storage its queue got.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/Outbox.h"
#include "platform/store/Settings.h"

using platform::Outbox;
namespace fs = std::filesystem;

namespace {

class OutboxTest : public ::testing::Test {
protected:
    OutboxTest() {
        platform::Log::SetQuiet(true);
        const char* tmp = std::getenv("TK_TEST_TMP");
        // Named after the running test, so different tests run side by side do not share a folder.
        // What a run that was cut short left behind is removed before the folder is made.
        folder = fs::path(tmp ? tmp : "/tmp") /
                 ("outbox-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "settings.db";
    }
    ~OutboxTest() override { fs::remove_all(folder); }
    std::vector<std::string> Texts(const Outbox& box) {
        std::vector<std::string> out;
        // The tests queue at most three texts, so a limit of 100 returns the whole queue.
        for (const auto& row : box.Peek(100)) out.push_back(row.Text);
        return out;
    }
    fs::path folder, file;
};

TEST_F(OutboxTest, TextsComeOutInOrderAndLeaveOnlyWhenRemoved) {
    Outbox box(file, "events");
    ASSERT_TRUE(box.Persistent());
    EXPECT_TRUE(box.Add("a"));
    EXPECT_TRUE(box.Add("b"));
    EXPECT_TRUE(box.Add("c"));
    const auto first = box.Peek(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Text, "a");
    EXPECT_EQ(first[1].Text, "b");
    EXPECT_EQ(box.Count(), 3u) << "peeking removes nothing";
    // The id is inclusive: removing through the id of "b" drops "a" and "b" and leaves "c".
    EXPECT_TRUE(box.RemoveThrough(first[1].Id));
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"c"}));
}

TEST_F(OutboxTest, WhatWasAddedIsThereAfterReopeningAsAfterAKill) {
    {
        // The inner block ends the first box, so the second can get the texts only from the file.
        Outbox box(file, "events");
        box.Add("{\"event\":\"Buy\"}");
        box.Add("second");
    }
    Outbox again(file, "events");
    EXPECT_EQ(Texts(again), (std::vector<std::string>{"{\"event\":\"Buy\"}", "second"}));
}

TEST_F(OutboxTest, ItSharesTheSettingsDatabaseWithTheStoreWithoutDisturbingIt) {
    ASSERT_TRUE(platform::Settings::Open(file));
    platform::Settings::SetInt("c_0", 42);
    {
        Outbox box(file, "analytics_outbox");
        box.Add("event");
        // Written while the box has the same file open; WaitForWrites lets the settings writer
        // finish before the box goes away.
        platform::Settings::SetInt("c_1", 7);
        platform::Settings::WaitForWrites();
    }
    platform::Settings::Close();
    ASSERT_TRUE(platform::Settings::Open(file));
    EXPECT_EQ(platform::Settings::GetInt("c_0"), 42);
    EXPECT_EQ(platform::Settings::GetInt("c_1"), 7);
    EXPECT_TRUE(platform::Settings::UnsavedKeys().empty());
    platform::Settings::Close();
    Outbox box(file, "analytics_outbox");
    EXPECT_EQ(box.Count(), 1u);
}

TEST_F(OutboxTest, WithoutAFileTheQueueLivesInMemoryForTheRun) {
    Outbox box({}, "events");
    EXPECT_FALSE(box.Persistent());
    box.Add("x");
    box.Add("y");
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"x", "y"}));
    box.RemoveThrough(box.Peek(1)[0].Id);
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"y"}));
}

TEST_F(OutboxTest, AFileThatCannotBeOpenedKeepsTheQueueInMemoryAndSaysSo) {
    platform::LogCapture capture;
    // The parent folder is missing and SQLite does not create folders, so the file cannot be
    // opened.
    Outbox box(folder / "missing-folder" / "settings.db", "events");
    EXPECT_FALSE(box.Persistent());
    EXPECT_TRUE(capture.Contains("cannot be used"));
    box.Add("kept");
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"kept"}));
}

}  // namespace
