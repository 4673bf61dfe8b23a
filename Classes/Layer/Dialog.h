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
    void setCallback(DialogCallback* callback) { this->callback = callback; }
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

    engine::LayerColor* getPanel() const { return panel; }
    engine::Label* getContentLabel() const { return contentLabel; }
    engine::Scale9Sprite* getBackground() const { return background; }

private:
    Dialog() = default;
    bool build(const engine::Size& size, void* userData, int type);
    engine::MenuItem* makeButton(const char* picture, intptr_t tag, engine::Label*& label);
    // Leaves the stage and calls `report` on the listener; the dialog lives until the call returns.
    void close(void (DialogCallback::*report)(void*));

    engine::Label* titleLabel = nullptr;
    engine::LayerColor* panel = nullptr;
    engine::Label* contentLabel = nullptr;
    engine::Label* positiveLabel = nullptr;
    engine::Label* negativeLabel = nullptr;
    DialogCallback* callback = nullptr;
    engine::Size size;
    int32_t type = 2;
    void* userData = nullptr;
    engine::Scale9Sprite* background = nullptr;
};
