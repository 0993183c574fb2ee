/*
 * Compares a screenshot with a stored picture pixel by pixel, or overwrites the stored one when
 * the environment asks for it. In a comparison the screenshot is first copied aside, then both
 * files are loaded, their sizes matched and the channel differences gathered into a mean and a
 * maximum. Both limits must hold to pass.
 */
#include "support/GoldenPicture.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/texture.h"

namespace testing_support {
namespace {
namespace fs = std::filesystem;

bool updating() {
    const char* update = std::getenv("UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

fs::path keptCopy(const fs::path& shot, const std::string& name) {
    const fs::path kept = fs::path(GAME_GENERATED_RESOURCES).parent_path() / "test-output" / (name + ".png");
    std::error_code ignored;
    fs::create_directories(kept.parent_path(), ignored);
    // Copying is best effort: a failure is dropped and the path is returned all the same, so the
    // comparison still decides the result.
    fs::copy_file(shot, kept, fs::copy_options::overwrite_existing, ignored);
    return kept;
}
}  // namespace

::testing::AssertionResult matchesGoldenPicture(const fs::path& shot, const std::string& name) {
    const fs::path golden = fs::path(TEST_DATA_DIR) / "golden" / (name + ".png");
    if (updating()) {
        std::error_code error;
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing, error);
        if (error) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    const fs::path kept = keptCopy(shot, name);
    auto expected = engine::Texture::createWithFile(golden.string());
    auto picture = engine::Texture::createWithFile(shot.string());
    if (!expected) return ::testing::AssertionFailure() << "no golden " << golden << " (UPDATE_GOLDEN=1); actual " << kept;
    if (!picture) return ::testing::AssertionFailure() << "cannot read " << shot;
    // Must come before the loops, which use one size to index both pictures.
    if (expected->getPixelsWide() != picture->getPixelsWide() || expected->getPixelsHigh() != picture->getPixelsHigh()) {
        return ::testing::AssertionFailure() << "size differs from the golden; actual " << kept;
    }
    double total = 0;
    int worst = 0;
    for (int y = 0; y < picture->getPixelsHigh(); ++y) {
        for (int x = 0; x < picture->getPixelsWide(); ++x) {
            const engine::Color4B a = picture->getPixel(x, y);
            const engine::Color4B e = expected->getPixel(x, y);
            for (int d : {std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)}) {
                total += d;
                worst = std::max(worst, d);
            }
        }
    }
    // Four channels per pixel: a 10 by 10 picture has 400 values, so a total of 799 stays under
    // the limit at 1.9975 and 800 fails at exactly 2. The separate maximum catches a small spot
    // that the mean would dilute.
    const double mean = total / (4.0 * picture->getPixelsWide() * picture->getPixelsHigh());
    if (mean < 2.0 && worst < 40) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": mean difference " << mean << ", largest " << worst << "; actual "
                                         << kept << ", golden " << golden;
}

}  // namespace testing_support
