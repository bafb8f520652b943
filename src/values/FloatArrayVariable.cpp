#include "values/FloatArrayVariable.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

void FloatArrayVariable::Describe(platform::Description& d) const {
    d.Set("Values", fmt::format("[{}]", fmt::join(Values, ", ")));
}
