// Writes that fail part-way (a short write, a full disk) at every byte: the settings file and the photos are
// always either the old complete file or the new complete file, never a mix, and nothing half-written or
// temporary is left beside them.
#include "Classes/utils/SoundUtil.h"
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Image.h"
#include "jni/utils/AlumnAdapter.h"
#include "platform/desktop/DesktopPlatform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The write fails at `offset`, for as long as the object lives.
class WriteFault {
public:
    explicit WriteFault(size_t offset) {
        engine::FileUtils::setWriteFaultHook([offset](size_t at) { return at == offset; });
    }
    ~WriteFault() { engine::FileUtils::setWriteFaultHook(nullptr); }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;
};

class WriteFaultTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::FileUtils::setWriteFaultHook(nullptr);
        engine::UserDefault::reset();
    }
    size_t linesWith(const std::string& text) const {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    ScratchDirectory scratch;
    LogCapture log;
};

// The sound switch writes the settings; a failed write leaves the previous file, and the next good write
// puts down the whole new one.
TEST_F(WriteFaultTest, TheSettingsFileIsNeverMixed) {
    engine::UserDefault::reset();
    SoundUtil* sound = SoundUtil::getInstance();
    const std::string file = scratch.writable() + "settings.xml";
    sound->changeMusic();
    const std::string before = readFile(file);
    sound->changeMusic();
    const std::string after = readFile(file);
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before, after);
    // Back to `before` on disk, with the switch as it was then.
    sound->changeMusic();
    for (size_t offset = 0; offset <= after.size(); ++offset) {
        SCOPED_TRACE("fault at byte " + std::to_string(offset));
        const size_t failures = linesWith("cannot write " + file);
        {
            WriteFault fault(offset);
            sound->changeMusic();
        }
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(linesWith("cannot write " + file), failures + 1);
        EXPECT_EQ(filesIn(scratch.writable()), std::vector<std::string>{"settings.xml"});
        engine::UserDefault::getInstance().flush();
        EXPECT_EQ(readFile(file), after) << "the next write puts down the whole new file";
        sound->changeMusic();
        ASSERT_EQ(readFile(file), before);
    }
    engine::UserDefault::reset();
    EXPECT_EQ(engine::UserDefault::getInstance().getBoolForKey("sound", !sound->isEnabled()),
              sound->isEnabled());
}

// A photo whose write fails at any byte leaves no file in the album and says so; the next save writes a
// whole photo.
TEST_F(WriteFaultTest, APhotoIsWholeOrAbsent) {
    engine::Clock::useVirtual(1700000000.5);
    ScratchFolder storage;
    platform::DesktopPlatform::setExternalStoragePath(storage.path());
    const std::string album = storage / "Mirthvale";
    std::vector<uint8_t> pixels(24 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 4 == 3 ? 255 : i * 7);
    engine::RefPtr<engine::Image> picture = engine::adopt(new engine::Image());
    ASSERT_TRUE(picture->initWithRawData(pixels.data(), 24, 16, false));

    ASSERT_TRUE(AlumnAdapter::saveToAlumn(picture.get()));
    const std::vector<std::string> saved = filesIn(album);
    ASSERT_EQ(saved.size(), 1u);
    const std::string photo = readFile(album + "/" + saved[0]);
    std::filesystem::remove(album + "/" + saved[0]);

    const std::string unsaved = "alert: Your image was unable to be saved.";
    for (size_t offset = 0; offset <= photo.size(); ++offset) {
        SCOPED_TRACE("fault at byte " + std::to_string(offset));
        const size_t alerts = linesWith(unsaved);
        WriteFault fault(offset);
        EXPECT_FALSE(AlumnAdapter::saveToAlumn(picture.get()));
        EXPECT_EQ(linesWith(unsaved), alerts + 1);
        EXPECT_TRUE(filesIn(album).empty());
    }
    engine::FileUtils::setWriteFaultHook(nullptr);
    ASSERT_TRUE(AlumnAdapter::saveToAlumn(picture.get()));
    const std::vector<std::string> again = filesIn(album);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(readFile(album + "/" + again[0]), photo) << "the whole photo, as the first save wrote it";
}

} // namespace
