// The shelf of kept looks over the dress scene, made for children who cannot read yet: twelve big cards, each
// the picture of a kept look, an empty hanger, or a faded card for a place that could not be read (read again
// every second while another game's lock is in the way). A look's card puts it on; an empty card keeps the look she wears there.
// Replacing a kept look takes three deliberate taps: the swap button, the card, and the tick under the old and
// the new picture side by side. A look already on the shelf is not kept again: its card bounces instead.
// Back closes the question first, then the shelf.
#pragma once

#include "Classes/ExtensionLayer.h"
#include "Classes/KeypadDelegate.h"
#include "Classes/data/LookShelf.h"

#include <array>
#include <functional>
#include <vector>

namespace engine {
class Action;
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

    // How often a shelf that could not be read whole is read again while it shows.
    static constexpr float kRereadSeconds = 1;

    struct Actions {
        // Puts a kept look on; the shelf has closed by then.
        std::function<void(const Look&)> wear;
        // Keeps the look she wears in the place, which holds `replacing` (nothing: the place is free).
        std::function<LookShelf::Keeping(int place, const std::optional<Look>& replacing)> keepHere;
        // Reads the shelf again.
        std::function<LookShelf::Contents()> read;
        // The shelf has left, whatever closed it; runs before `wear`.
        std::function<void()> closed;
    };

    // `current` is the look she wears and its PNG picture, shown beside the old one before a replacement.
    // Not added to any parent; null when it cannot be built.
    static LookShelfLayer* create(const LookShelf::Contents& contents, LookShelf::Kept current, Mode mode,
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
    const LookShelf::Contents& getContents() const { return _contents; }
    engine::MenuItem* getCard(int place) const { return _cards[size_t(place)]; }
    engine::MenuItem* getCloseButton() const { return _closeButton; }
    engine::MenuItem* getSwapButton() const { return _swapButton; }
    engine::MenuItem* getYesButton() const { return _yesButton; }
    engine::MenuItem* getNoButton() const { return _noButton; }

private:
    LookShelfLayer(const LookShelf::Contents& contents, LookShelf::Kept current, Mode mode, Actions actions);
    bool build();
    engine::Node* addPanel(float width, float height);
    engine::MenuItem* addCard(int place);
    // Gives the card the picture of what its place holds now.
    void dressCard(int place);
    void keepHere(int place, const std::optional<Look>& replacing);
    void reread();
    // The card of the place bounces: the look she wears is there already.
    void showWhere(int place);
    // A falling note and a shake of the card: nothing could be done there.
    void refuse(int place);
    // Runs the action on the card from its place at rest, stopping the one it ran before.
    void animateCard(int place, engine::Action* action);
    void addQuestion();
    void showMode();
    void ask(int place);
    // Leaves the stage; `then` runs after it has left.
    void finish(const std::function<void()>& then);

    LookShelf::Contents _contents;
    LookShelf::Kept _current;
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
