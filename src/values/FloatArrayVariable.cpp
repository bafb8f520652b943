/*
 * Describes the list as one bracketed text; empty gives "[]".
 */
#include "values/FloatArrayVariable.h"

#include "platform/core/Format.h"

void FloatArrayVariable::Describe(platform::Description& d) const {
    d.Set("Values", "[" + platform::Join(Values, ", ") + "]");
}
