// The modal yes/no confirmation: dims the screen, pops in a framed panel with a message and picture buttons,
// shrinks it away after a tap and then tells the listener. A dialog is shown once and never reused.
#pragma once

#include "Classes/ExtensionLayer.h"
#include "engine/base/Types.h"

#include <cstdint>

class DialogCallback;
namespace engine {
class Label;
class MenuItem;
class Ref;
class Scale9Sprite;
} // namespace engine

class Dialog : public ExtensionLayer {
public:
    // Chinese and Korean glyphs come from the labels' fallback font.
    static constexpr const char* kFont = "fonts/Marker Felt.ttf";
    static constexpr intptr_t kPositiveTag = 99;
    static constexpr intptr_t kNegativeTag = 1;

    // Not added to any parent. `type` 1 shows the positive button only.
    static Dialog* create(const engine::Size& size, void* userData, int type);

    // Not owned; may be null.
    void setCallback(DialogCallback* callback) { _callback = callback; }
    virtual void setContentText(const char* text);
    // The button pictures carry the meaning (a tick and a cross), so the words are not drawn.
    virtual void setPositiveBtnText(const char* text);
    virtual void setNegativeBtnText(const char* text);
    virtual void setTitleText(const char* text);
    void refreshPosition();

    void onClick(engine::Ref* sender);
    // Close the dialog, then report the positive or the negative choice.
    void onBack();
    void dismiss();

    engine::LayerColor* getPanel() const { return _panel; }
    engine::Label* getContentLabel() const { return _contentLabel; }
    engine::Scale9Sprite* getBackground() const { return _background; }

private:
    Dialog() = default;
    bool build(const engine::Size& size, void* userData, int type);
    engine::MenuItem* makeButton(const char* picture, intptr_t tag, engine::Label*& label);
    // Leaves the stage and calls `report` on the listener; the dialog lives until the call returns.
    void close(void (DialogCallback::*report)(void*));

    engine::Label* _titleLabel = nullptr;
    engine::LayerColor* _panel = nullptr;
    engine::Label* _contentLabel = nullptr;
    engine::Label* _positiveLabel = nullptr;
    engine::Label* _negativeLabel = nullptr;
    DialogCallback* _callback = nullptr;
    engine::Size _size;
    int32_t _type = 2;
    void* _choiceData = nullptr; // handed back with the choice
    engine::Scale9Sprite* _background = nullptr;
};
