// The grown-ups' gate in front of anything that leaves the game or destroys a child's work: three numbers
// written out in words in the device's language, to be tapped on a keypad of digits. A right answer closes it
// and goes on; a wrong one closes it quietly; after too many wrong answers it only asks to wait (GateTries).
// Each opening asks a new question. Back closes it.
#pragma once

#include "Classes/ExtensionLayer.h"
#include "Classes/KeypadDelegate.h"
#include "Classes/Layer/GateTries.h"
#include "engine/base/RefPtr.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class MenuItem;
class Sprite;
} // namespace engine

class ParentalGate : public ExtensionLayer, public KeypadDelegate {
public:
    static constexpr int kDigits = 3;
    // Above every dialog of the scenes.
    static constexpr int kZOrder = 10000;

    using Passed = std::function<void()>;
    // Not added to any parent; null when it cannot be built.
    static ParentalGate* create(Passed onPass);
    // Opens a gate over `parent` unless one is open there already.
    static void open(engine::Node* parent, Passed onPass);

    // The keypad: one digit of the answer; the last one decides.
    void typeDigit(int digit);
    // Closes without going on (the close button, Back).
    void close();
    void onKeyBack() override { close(); }

    void onEnter() override;
    void onExit() override;

    const std::array<int, kDigits>& getQuestion() const { return _question; }
    // True while it only asks to wait.
    bool isResting() const { return _resting; }
    engine::Label* getWords() const { return _words; }
    engine::MenuItem* getKey(int digit) const { return _keys[size_t(digit)]; }
    engine::MenuItem* getCloseButton() const { return _closeButton; }
    // Every gate of the process shares its wrong answers.
    static GateTries& tries();

private:
    explicit ParentalGate(Passed onPass) : _onPass(std::move(onPass)) {}
    bool build();
    void askQuestion();
    engine::Node* addPanel();
    void addTexts(engine::Node* panel);
    void addKeypad(engine::Node* panel);
    void showEntered();
    void finish(bool passed);

    Passed _onPass;
    std::array<int, kDigits> _question{};
    std::vector<int> _entered;
    bool _resting = false;
    bool _finished = false;
    engine::Label* _words = nullptr;              // in the panel
    std::array<engine::Sprite*, kDigits> _dots{}; // in the panel
    std::array<engine::MenuItem*, 10> _keys{};    // in the menu
    engine::MenuItem* _closeButton = nullptr;     // in the menu
};
