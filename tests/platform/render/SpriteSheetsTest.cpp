/*
 * Registers a sheet of two icons, looks it up by name and checks the texture area of an icon, then
 * checks that bad indexes and a sheet whose byte count does not fit its size are refused.
 */
#include "platform/render/SpriteSheets.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

TEST(SpriteSheetsTest, IconsAreCountedFromTheTopLeftAndMalformedSheetsRefused) {
    platform::Log::SetQuiet(true);
    platform::SpriteSheetImage image;
    image.Width = 40;
    image.Height = 20;
    image.Columns = 2;
    image.Rows = 1;
    image.Rgba.assign(40 * 20 * 4, 255);
    ASSERT_TRUE(platform::SpriteSheets::Register("SpriteSheetsTest.two", image));
    const auto* sheet = platform::SpriteSheets::Find("SpriteSheetsTest.two");
    ASSERT_NE(sheet, nullptr);
    platform::Vec4 uv;
    ASSERT_TRUE(sheet->Region(1, uv));
    // Icon 1 is the right half, pulled in by half a pixel on each side: 0.5 + 0.5 / 40 = 0.5125 on
    // the left.
    EXPECT_FLOAT_EQ(uv.x, 0.5f + 0.5f / 40);
    EXPECT_FLOAT_EQ(uv.z, 1.0f - 0.5f / 40);
    EXPECT_FLOAT_EQ(uv.y, 0.5f / 20);
    EXPECT_FLOAT_EQ(uv.w, 1.0f - 0.5f / 20);
    EXPECT_FALSE(sheet->Region(2, uv));
    EXPECT_FALSE(sheet->Region(-1, uv));

    image.Rows = 2;
    // 40 * 40 * 4 needs 6400 bytes, and the image still holds 3200.
    image.Height = 40;  // the same bytes no longer fill 40x40
    platform::LogCapture log;
    EXPECT_FALSE(platform::SpriteSheets::Register("SpriteSheetsTest.bad", image));
    EXPECT_EQ(platform::SpriteSheets::Find("SpriteSheetsTest.bad"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
