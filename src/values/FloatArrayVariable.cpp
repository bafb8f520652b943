#include "values/FloatArrayVariable.h"

void FloatArrayVariable::Describe(platform::Description& d) const {
    d.Set("Values", std::vector<double>(Values.begin(), Values.end()));
}
