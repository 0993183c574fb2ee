#pragma once
// A screenshot of the game compared with its golden picture (tests/data/golden/<name>.png): mean
// absolute difference per channel below 2 and no channel off by 40 or more, as the drawing tests
// compare. UPDATE_GOLDEN=1 writes the golden instead. The screenshot is kept under the build
// folder (test-output/<name>.png) so a mismatch can be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

::testing::AssertionResult matchesGoldenPicture(const std::filesystem::path& shot, const std::string& name);

}  // namespace testing_support
