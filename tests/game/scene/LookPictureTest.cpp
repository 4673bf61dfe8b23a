// The pictures of a dressed girl: the card shows its box of the content at its own size with the eyes open
// and gives back what it hid; the photo shows the content as it stands, at the frame's size.
#include "Classes/scene/LookPicture.h"
#include "engine/base/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ParticleSystem.h"
#include "tests/support/Pixels.h"
#include "tests/support/StageTest.h"

#include <array>

namespace {

using engine::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

std::array<uint8_t, 4> pixelAt(const engine::Image& image, int x, int row) {
    const uint8_t* p = image.getData() + (size_t(row) * size_t(image.getWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The girl, a 20 point red square centred at (110, 480), under her closed eyes, a blue square on top, and two
// star bursts, one showing and one already hidden.
class LookPictureTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        content = engine::Node::create();
        scene->addChild(content);
        content->addChild(square(kRed), 0);
        closedEyes = square(kBlue);
        content->addChild(closedEyes, 1);
        for (engine::ParticleSystem*& stars : {std::ref(shownStars), std::ref(hiddenStars)}) {
            stars = engine::ParticleSystem::create("no stars.plist");
            content->addChild(stars, 2);
        }
        hiddenStars->setVisible(false);
    }
    static engine::Sprite* square(Color4B colour) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(render_test::solidTexture(20, 20, colour).get());
        sprite->setPosition(110, 480);
        return sprite;
    }

    engine::Node* content = nullptr;
    engine::Sprite* closedEyes = nullptr;
    engine::ParticleSystem* shownStars = nullptr;
    engine::ParticleSystem* hiddenStars = nullptr;
};

TEST_F(LookPictureTest, TheCardShowsItsBoxWithOpenEyesAndGivesBackWhatItHid) {
    engine::RefPtr<engine::Image> drawing =
        LookPicture::drawCard(content, closedEyes, engine::Rect(100, 470, 20, 20), engine::Size(10, 10));
    EXPECT_TRUE(closedEyes->isVisible());
    EXPECT_TRUE(shownStars->isVisible());
    EXPECT_FALSE(hiddenStars->isVisible()) << "what was hidden before stays hidden";
    const std::vector<uint8_t> png = LookPicture::cardPng(drawing.get());
    auto card = engine::adopt(new engine::Image());
    ASSERT_TRUE(card->initWithImageData(png.data(), png.size()));
    ASSERT_EQ(card->getWidth(), 10);
    ASSERT_EQ(card->getHeight(), 10);
    for (const auto& [x, row] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}, {5, 5}})
        EXPECT_EQ(pixelAt(*card, x, row), (std::array<uint8_t, 4>{255, 0, 0, 255}))
            << "at " << x << ", " << row << ": the box is all of her and her eyes are open";
}

TEST_F(LookPictureTest, NoDrawingMakesNoCard) {
    EXPECT_TRUE(LookPicture::cardPng(nullptr).empty());
}

TEST_F(LookPictureTest, ThePhotoShowsTheContentAsItStandsAtTheFrameSize) {
    engine::RefPtr<engine::RenderTexture> photo = LookPicture::photo(content);
    ASSERT_TRUE(photo);
    engine::RefPtr<engine::Image> image = photo->newImage();
    ASSERT_TRUE(image);
    const engine::Size frame = engine::Director::getInstance()->getFramePixelSize();
    EXPECT_EQ(image->getWidth(), int(frame.width));
    EXPECT_EQ(image->getHeight(), int(frame.height));
    // The square's middle lies in the middle row whichever way the rows run.
    EXPECT_EQ(pixelAt(*image, 110, image->getHeight() / 2), (std::array<uint8_t, 4>{0, 0, 255, 255}))
        << "the photo hides nothing itself";
    EXPECT_EQ(pixelAt(*image, 300, image->getHeight() / 2)[3], 0);
}

} // namespace
