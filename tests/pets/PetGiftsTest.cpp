// The pets as the timer gift reaches them: a kind of the catalogue is looked up and given by its
// id; an id naming no kind gives nothing at all.

#include <gtest/gtest.h>

#include "PetFixture.h"
#include "economy/IPetGifts.h"
#include "pets/PetGifts.h"
#include "platform/core/Engine.h"

namespace pets_test {
namespace {

class PetGiftsTest : public PetFixture {};

TEST_F(PetGiftsTest, AKindIsGivenByItsIdAndAnUnknownIdGivesNothing) {
    auto& inventory = Inventory({{"a", 2, 0}, {"b", 5, 3}});
    Scene().CreateObject("Gifts").AddComponent<PetGifts>();
    Frame();
    IPetGifts* gifts = platform::Published<IPetGifts>();
    ASSERT_NE(gifts, nullptr);

    const auto look = gifts->FindPet("b");
    ASSERT_TRUE(look.has_value());
    EXPECT_EQ(look->RarityColor, inventory.GetRarityColor(3));
    EXPECT_EQ(look->PictureSheet, "");  // no preview rendered without GL
    EXPECT_TRUE(gifts->GivePet("b"));
    EXPECT_TRUE(gifts->GivePet("b"));
    EXPECT_EQ(Entries(inventory), "b:2/2");

    for (const char* unknown : {"", "c", "B", "b "}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(gifts->FindPet(unknown).has_value());
        EXPECT_FALSE(gifts->GivePet(unknown));
    }
    EXPECT_EQ(Entries(inventory), "b:2/2");
}

TEST_F(PetGiftsTest, WithoutAnInventoryNothingIsFoundOrGiven) {
    Scene().CreateObject("Gifts").AddComponent<PetGifts>();
    Frame();
    IPetGifts* gifts = platform::Published<IPetGifts>();
    ASSERT_NE(gifts, nullptr);
    EXPECT_FALSE(gifts->FindPet("a").has_value());
    EXPECT_FALSE(gifts->GivePet("a"));
}

}  // namespace
}  // namespace pets_test
