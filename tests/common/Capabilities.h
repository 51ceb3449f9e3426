// Root passes every permission check; tests of unwritable folders drop the
// override for the calling thread, so that file modes count for it too.
#pragma once

#include <functional>

namespace qv::test {

// Drops the file-permission override of the calling thread only (nothing
// to do for an ordinary user).
void DropFileOverrideOfThisThread();
// Runs the call on a thread of its own without that override.
void RunWithoutFileOverride(const std::function<void()>& call);

}  // namespace qv::test
