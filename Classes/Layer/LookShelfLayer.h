// The shelf of kept looks over the dress scene, made for children who cannot read yet: twelve big cards, each
// the picture of a kept look or an empty hanger. A look's card puts it on; an empty card keeps the look she
// wears there. Replacing a kept look takes three deliberate taps: the swap button, the card, and the tick
// under the old and the new picture side by side. Back closes the question first, then the shelf.
#pragma once

#include "Classes/ExtensionLayer.h"
#include "Classes/KeypadDelegate.h"
#include "Classes/data/LookShelf.h"

#include <array>
#include <functional>
#include <vector>

namespace engine {
class Label;
class Menu;
class MenuItem;
class Node;
class Sprite;
} // namespace engine

class LookShelfLayer : public ExtensionLayer, public KeypadDelegate {
public:
    // Above the scene's dialogs, below the grown-ups' gate.
    static constexpr int kZOrder = 9000;
    enum class Mode { Wear, Replace };

    struct Actions {
        // Puts a kept look on; the shelf has closed by then.
        std::function<void(const Look&)> wear;
        // Keeps the look she wears in the place; false when it could not be kept.
        std::function<bool(int place)> keepHere;
        // The shelf has left, whatever closed it; runs before `wear`.
        std::function<void()> closed;
    };

    // `current` is the PNG picture of the look she wears, shown beside the old one before a replacement.
    // Not added to any parent; null when it cannot be built.
    static LookShelfLayer* create(const LookShelf::Places& places, std::vector<uint8_t> current, Mode mode,
                                  Actions actions);

    // The PNG as a sprite; null when there is none or it cannot be decoded (the decoder logs that line).
    static engine::Sprite* pictureSprite(const std::vector<uint8_t>& png);

    // What a tap on the card of the place does in the current mode.
    void tapPlace(int place);
    void toggleReplace();
    // The answer to "put the new look here?".
    void answer(bool replace);
    void close();
    void onKeyBack() override;

    void onEnter() override;
    void onExit() override;

    Mode getMode() const { return _mode; }
    // The place the question is about, or -1 while none is asked.
    int getAskedPlace() const { return _askedPlace; }
    engine::MenuItem* getCard(int place) const { return _cards[size_t(place)]; }
    engine::MenuItem* getCloseButton() const { return _closeButton; }
    engine::MenuItem* getSwapButton() const { return _swapButton; }
    engine::MenuItem* getYesButton() const { return _yesButton; }
    engine::MenuItem* getNoButton() const { return _noButton; }

private:
    LookShelfLayer(const LookShelf::Places& places, std::vector<uint8_t> current, Mode mode, Actions actions);
    bool build();
    engine::Node* addPanel(float width, float height);
    engine::MenuItem* addCard(int place);
    void addQuestion();
    void showMode();
    void ask(int place);
    // Leaves the stage; `then` runs after it has left.
    void finish(const std::function<void()>& then);

    LookShelf::Places _places;
    std::vector<uint8_t> _currentPicture;
    Mode _mode;
    Actions _actions;
    int _askedPlace = -1;
    bool _finished = false;
    engine::Node* _panel = nullptr;        // in this layer
    engine::Label* _title = nullptr;       // in the panel
    engine::Menu* _shelfMenu = nullptr;    // in the panel
    engine::Node* _question = nullptr;     // in this layer, shown while asking
    engine::Menu* _questionMenu = nullptr; // in the question
    engine::Sprite* _oldPicture = nullptr; // in the question
    std::array<engine::MenuItem*, LookShelf::kPlaces> _cards{};
    std::array<engine::Node*, LookShelf::kPlaces> _swapBadges{};
    engine::MenuItem* _closeButton = nullptr;
    engine::MenuItem* _swapButton = nullptr;
    engine::MenuItem* _yesButton = nullptr;
    engine::MenuItem* _noButton = nullptr;
};
