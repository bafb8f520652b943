/*
 * Checks the small value holders that game objects share: float, int and array variables, an
 * accumulator, and a reference that reads a constant or a variable. Writes to the variables raise
 * an event with the new value, while the accumulator stays silent until it is applied. A
 * FloatReference looks at its source on each read, so later writes to a shared variable show
 * through it. Where there is no usable number it gives 0 and logs that once for each reference.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "values/FloatAccumulatedVar.h"
#include "values/FloatArrayVariable.h"
#include "values/FloatReference.h"
#include "values/FloatVariable.h"
#include "values/IntVariable.h"

namespace {

TEST(FloatVariableTest, EveryWriteRaisesOnceWithTheNewValueEvenWhenUnchanged) {
    FloatVariable v(2.5f);
    std::vector<float> seen;
    std::vector<float> readInHandler;
    // Reads the variable from inside the handler as well, to show that the value is stored before
    // the event is raised.
    v.OnValueChanged.Add([&](float x) {
        seen.push_back(x);
        readInHandler.push_back(v.Value());
    });
    v.SetValue(2.5f);
    v.SetValue(4.0f);
    v.SetValue(4.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 4.0f, 4.0f}));
    EXPECT_EQ(readInHandler, seen);  // handlers already see the stored value
    EXPECT_EQ(v.Value(), 4.0f);
}

TEST(IntVariableTest, EveryWriteRaisesOnceAndUnsubscribedHandlersStop) {
    IntVariable v(3);
    std::vector<int> seen;
    auto key = v.OnValueChanged.Add([&](int x) { seen.push_back(x); });
    v.SetValue(3);
    // Removing by key stops only the notification; the write of -7 below still changes the value.
    v.OnValueChanged.Remove(key);
    v.SetValue(-7);
    EXPECT_EQ(seen, (std::vector<int>{3}));
    EXPECT_EQ(v.Value(), -7);
}

TEST(FloatAccumulatedVarTest, ApplyRaisesTheSumThenStartsFromZero) {
    FloatAccumulatedVar acc;
    std::vector<float> applied;
    acc.OnValueApply.Add([&](float x) { applied.push_back(x); });
    acc.AddToValue(2);
    acc.AddToValue(3);
    EXPECT_TRUE(applied.empty());  // adding is silent
    EXPECT_EQ(acc.Value(), 5.0f);
    acc.ValueApply();
    EXPECT_EQ(acc.Value(), 0.0f);
    // Applying an empty sum still raises the event, with 0, so a handler must be ready for that.
    acc.ValueApply();
    EXPECT_EQ(applied, (std::vector<float>{5.0f, 0.0f}));
    acc.SetValue(1.5f);
    EXPECT_EQ(applied.size(), 2u);  // plain writes are silent too
}

TEST(FloatArrayVariableTest, DescribesItsValues) {
    FloatArrayVariable a({1.5f, 2.0f});
    platform::Description d;
    a.Describe(d);
    // Stops here if the entry is missing, because the next line dereferences the result.
    ASSERT_NE(d.Find("Values"), nullptr);
    EXPECT_EQ(std::get<std::string>(*d.Find("Values")), "[1.5, 2]");
}

TEST(FloatReferenceTest, ConstantOrVariable) {
    auto shared = std::make_shared<FloatVariable>(9.0f);
    struct Case {
        const char* name;
        bool useConstant;
        bool withVariable;
        float expected;
    };
    // The first case sets both sources to different numbers, 1.25 and 9, so the result shows which
    // one was used.
    for (Case c : {Case{"constant wins over a configured variable", true, true, 1.25f},
                   Case{"constant alone", true, false, 1.25f}, Case{"variable", false, true, 9.0f}}) {
        SCOPED_TRACE(c.name);
        FloatReference r(FloatReferenceDef{
            .UseConstantValue = c.useConstant,
            .ConstantValue = 1.25f,
            .VariableValue = c.withVariable ? shared : nullptr,
        });
        EXPECT_EQ(r.Value(), c.expected);
    }
    FloatReference live(shared);
    shared->SetValue(-2.0f);
    EXPECT_EQ(live.Value(), -2.0f);  // reads through, never a copy
}

TEST(FloatReferenceTest, MissingVariableReadsZeroAndLogsOnce) {
    platform::Log::SetQuiet(true);
    platform::LogCapture capture;
    // A default reference is in variable mode but has no variable. Both reads give 0, and only the
    // first one logs.
    FloatReference r;
    EXPECT_EQ(r.Value(), 0.0f);
    EXPECT_EQ(r.Value(), 0.0f);
    EXPECT_EQ(capture.Count("FloatReference uses a variable but none is configured; reading 0"), 1u);
}

TEST(FloatReferenceTest, ValuesThatAreNoFiniteNumberReadZeroAndLogOnce) {
    platform::Log::SetQuiet(true);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // A new capture for each bad number keeps the lines of one pass out of the count of the
        // next.
        platform::LogCapture capture;
        FloatReference constant(bad);
        auto shared = std::make_shared<FloatVariable>(bad);
        FloatReference variable(shared);
        // Four reads are made in all, two through each reference, yet only two lines are expected:
        // each reference remembers that it has already logged.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(constant.Value(), 0.0f);
            EXPECT_EQ(variable.Value(), 0.0f);
        }
        std::size_t lines = 0;
        for (const auto& line : capture.Lines())
            if (line.Text.find("no finite number") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 2u) << "one line for each reference";
        // Falling back to 0 is not permanent: once the variable holds a finite number, the same
        // reference returns it.
        shared->SetValue(0.5f);
        EXPECT_EQ(variable.Value(), 0.5f);
    }
}

}  // namespace
