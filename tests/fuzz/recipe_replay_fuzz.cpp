// A recipe's use after decoding, on arbitrary bytes taken as the unpacked body of an intact file: the checks
// never crash, and a recipe they accept is drawn again stroke by stroke on a canvas of its frame, within the
// bounds the checks set (frames are kept small here, so the fuzzer's memory goes to the strokes).
#include "Classes/Depends/WriteNode.h"
#include "Classes/data/PhotoRecipe.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"

#include "tests/fuzz/WrappedRecipe.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kLargestFrame = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileUtils::getInstance().setSearchPaths({std::string(MV_ASSET_DIR) + "/"});
        return true;
    }();
    (void)ready;
    const std::vector<uint8_t> file = wrapped(data, size);
    std::string fault;
    const std::optional<PhotoRecipe> recipe = PhotoRecipe::decode(file.data(), file.size(), fault);
    if (!recipe) return 0;
    if (!recipe->excess().empty()) std::abort();
    if (recipe->frameWidth > kLargestFrame || recipe->frameHeight > kLargestFrame) return 0;
    {
        engine::RefPtr<WriteNode> canvas =
            WriteNode::create(engine::Size(float(recipe->frameWidth), float(recipe->frameHeight)));
        if (!canvas) std::abort();
        for (const DoodleAction& action : recipe->actions) canvas->replay(action);
    }
    engine::Director::reset();
    return 0;
}
