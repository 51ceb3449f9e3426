// The deep compare of the stored forms' tests (values, has-value marks,
// and links that point at the same place of each tree).
#pragma once

#include "KlasyForm.h"

#include <gtest/gtest.h>

namespace qv::test {

// Deep equality of the stored fields: values, has-value marks, and links
// that point at the same place of each tree.
::testing::AssertionResult TakieSame(TObiekt* a, TObiekt* b);

}  // namespace qv::test
