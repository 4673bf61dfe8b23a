// Every text of the language table, in every language, laid out where the game shows it: each fits its box
// (shrunk no smaller than the readable minimum) and none runs into another text or a picture beside it, as
// the layout measures them.
#include "Classes/Global.h"
#include "Classes/HomeScene.h"
#include "Classes/Layer/Dialog.h"
#include "Classes/Layer/ParentalGate.h"
#include "Classes/data/DataManager.h"
#include "Classes/utils/Util.h"
#include "engine/base/Application.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/GameFixture.h"

#include <functional>
#include <sstream>

namespace {

// Sets the game to each language in turn and measures the dialog and the parental gate with that
// language's texts. collect gathers the visible labels and pictures under a node, and problemsOf
// compares their world rectangles and returns the faults as text, so an empty string means a good
// layout. The language code and the gate's record of tries outlive a single test, so the fixture
// resets both. Each overlay is removed before the next is opened, which keeps them from being
// measured together.
const char* const kLanguages[] = {"en", "zh", "fr", "it", "de", "es", "ru", "ko"};
const char* const kMessages[] = {"quit", "return_txt", "home_txt", "reset_txt", "album_delete"};

std::string text(const std::string& key, const std::string& language) {
    std::string value = DataManager::sharedDataManager()->getLanguage(key, language);
    // Line ends are reduced to a single newline in place, before the text reaches a label.
    Util::replaceStr(value, "\r\n", "\n");
    return value;
}

// Where a node's own rectangle, or a label's text, lies in the world.
engine::Rect worldRect(const engine::Node* node, const engine::Rect& local) {
    return node->nodeToWorldTransform().applyToRect(local);
}
engine::Rect ownRect(const engine::Node* node) {
    return worldRect(node, engine::Rect(engine::Vec2(), node->getContentSize()));
}
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    // Half a point of tolerance on each side, so rounding in the transforms is not reported as
    // sticking out.
    constexpr float kSlack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}
// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x 100 and one starting at x 100 pass.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}
// The walk starts at the parent, so a node does not count as its own ancestor.
bool isAncestor(const engine::Node* maybe, const engine::Node* of) {
    for (const engine::Node* n = of->getParent(); n; n = n->getParent())
        if (n == maybe) return true;
    return false;
}
// The button a node belongs to (itself, or its nearest menu item above it); null outside buttons.
const engine::Node* buttonOf(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (dynamic_cast<const engine::MenuItem*>(n)) return n;
    return nullptr;
}
// A node's own flag is not enough: one hidden parent anywhere up to the root hides it as well.
bool shown(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// A hidden node ends the walk for its whole subtree, and a label ends it too, so nothing below a
// label is gathered. Menu items count as pictures by their own rectangle, and the walk still goes
// on to the images and labels inside them.
void collect(engine::Node* node, std::vector<engine::Label*>& labels, std::vector<engine::Node*>& pictures) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        if (!label->getString().empty()) labels.push_back(label);
        return;
    }
    if (dynamic_cast<engine::Sprite*>(node) || dynamic_cast<engine::MenuItem*>(node)) pictures.push_back(node);
    for (engine::Node* child : node->getChildren()) collect(child, labels, pictures);
}

// Every problem of the texts under `overlay`, one a line; empty when all fit.
std::string problemsOf(engine::Node* overlay) {
    std::vector<engine::Label*> labels;
    std::vector<engine::Node*> pictures;
    collect(overlay, labels, pictures);
    std::ostringstream out;
    for (engine::Label* label : labels) {
        const std::string name = "\"" + label->getString() + "\"";
        const engine::Rect textRect = label->getTextRect();
        const engine::Size box = label->getDimensions();
        // A box side of 0 sets no limit, so only positive sides are checked.
        if ((box.width > 0 && textRect.size.width > box.width + 0.5f) ||
            (box.height > 0 && textRect.size.height > box.height + 0.5f))
            out << name << " is " << textRect.size.width << " x " << textRect.size.height << " in a box of "
                << box.width << " x " << box.height << "\n";
        // The smaller of the two sizes is the limit, so a label set below the readable minimum
        // from the start is faulted only if it shrinks below its own size.
        if (label->getRenderedFontSize() < std::min(label->getFontSize(), engine::Label::kMinimumFontSize))
            out << name << " shrank to " << label->getRenderedFontSize() << "\n";
        const engine::Rect words = worldRect(label, textRect);
        // Comparing the addresses takes each pair once and keeps a label from being compared with
        // itself.
        for (engine::Label* other : labels)
            if (other < label && overlap(words, worldRect(other, other->getTextRect())))
                out << name << " runs into \"" << other->getString() << "\"\n";
        for (engine::Node* picture : pictures) {
            // Hidden nodes below the overlay were dropped by collect; this also asks the parents
            // above it.
            if (!shown(picture)) continue;
            const engine::Rect area = ownRect(picture);
            // A button's words lie on its own picture (an ancestor, or a sibling inside the same button).
            const bool surface = isAncestor(picture, label) || (buttonOf(label) && buttonOf(picture) == buttonOf(label));
            // Words must stay inside a picture they belong to and must not touch one they don't.
            // The test that the label has a button at all matters: without it, a label and a
            // picture both outside buttons would compare null with null and pass as one button.
            if (surface) {
                if (!inside(words, area)) out << name << " sticks out of the picture it lies on\n";
            } else if (overlap(words, area) && !isAncestor(label, picture)) {
                out << name << " runs into a picture at " << area.getMinX() << ", " << area.getMinY() << "\n";
            }
        }
    }
    return out.str();
}

class TextFitTest : public GameFixture {
protected:
    void SetUp() override {
        // The tries are shared by all gates, so wrong answers left by an earlier test could open
        // the first gate already resting.
        ParentalGate::tries().forget();
        GameFixture::SetUp();
    }
    void TearDown() override {
        engine::Application::setLanguageCode("en");
        ParentalGate::tries().forget();
        GameFixture::TearDown();
    }
    HomeScene* home() const { return running<HomeScene>(); }
    // Returns the first gate among the title's direct children, or null if none opened; callers
    // check for that.
    ParentalGate* openGate() {
        ParentalGate::open(home(), nullptr);
        app->step();
        for (engine::Node* child : home()->getChildren())
            if (auto* gate = dynamic_cast<ParentalGate*>(child)) return gate;
        return nullptr;
    }
    void closeGate(ParentalGate* gate) {
        gate->removeFromParentAndCleanup(true);
        app->step();
    }
};

TEST_F(TextFitTest, EveryTextOfTheLanguageTableFitsWhereItIsShownInEveryLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        engine::Application::setLanguageCode(language);
        // Makes sure the switch took effect; otherwise the same language could be measured several
        // times over.
        ASSERT_EQ(Util::getLanguageType(), language);

        for (const char* message : kMessages) {
            SCOPED_TRACE(message);
            Dialog* dialog = Dialog::create(engine::Size(600, 330), nullptr, 2);
            ASSERT_NE(dialog, nullptr);
            // The quit question is refused with "no", the others with "cancel". message is a char
            // pointer, so one side is made a std::string to compare the characters, not the
            // addresses.
            dialog->setNegativeBtnText(text(message == std::string("quit") ? "no" : "cancel", language).c_str());
            dialog->setPositiveBtnText(text("yes", language).c_str());
            dialog->setContentText(text(message, language).c_str());
            home()->addChild(dialog, 9999);
            app->advance(0.5);
            // A failed expectation does not stop the loops, so one run lists the faults of all
            // messages and languages.
            EXPECT_EQ(problemsOf(dialog), "");
            dialog->removeFromParentAndCleanup(true);
            app->step();
        }

        // The gate's longest question: the three longest number words of the language.
        ParentalGate* gate = openGate();
        ASSERT_NE(gate, nullptr);
        std::vector<std::string> digits;
        for (int d = 0; d <= 9; ++d) digits.push_back(text("gate_digit_" + std::to_string(d), language));
        // Sorts by size in bytes, largest first, so digits[0] is a word of the greatest size;
        // among equals either may come first.
        std::sort(digits.begin(), digits.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        const std::string separator = text("gate_separator", language);
        // The longest word is used three times, with the separator between, in place of the
        // question the gate came up with.
        gate->getWords()->setString(digits[0] + separator + digits[0] + separator + digits[0]);
        EXPECT_EQ(problemsOf(gate), "") << "the question " << gate->getWords()->getString();
        closeGate(gate);

        // The three wrong answers are recorded before the gate is opened, so it comes up resting
        // and shows the wait instead of a question.
        for (int wrong = 0; wrong < 3; ++wrong) ParentalGate::tries().addWrong(Util::getCurrentTime());
        gate = openGate();
        ASSERT_TRUE(gate && gate->isResting());
        EXPECT_EQ(problemsOf(gate), "") << "the wait";
        closeGate(gate);
        // Without this the next language's first gate would rest too, and its question could not
        // be measured.
        ParentalGate::tries().forget();
    }
}

} // namespace
