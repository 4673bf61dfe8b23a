// Undo and redo of the share scene's doodling. Every action is kept as the child made it (the list a photo's
// recipe is made of); the last kDepth also keep the change they made to the base canvas, so that stepping
// back or forth costs one decompression whatever the action drew. No copy of the canvas is kept: each action
// comes with the rows it may have changed as they were before it.
#pragma once

#include "Classes/Depends/CanvasDelta.h"
#include "Classes/Depends/DoodleAction.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class DoodleHistory {
public:
    static constexpr size_t kDepth = 50;
    // The canvas changes kept, beyond which the oldest steps stop being undoable (with one log line).
    static constexpr size_t kChangeBudgetBytes = 32u << 20;

    // For a canvas of width × height pixels that starts transparent.
    DoodleHistory(int width, int height, size_t changeBudgetBytes = kChangeBudgetBytes);

    // After an action: `pixels` (rows packed, top down) is the canvas as the action left it, and `before` the
    // rows it may have changed as they were (outside them nothing changed). Forgets what was undone; a stroke
    // that changed no pixel is no step and forgets nothing.
    void record(DoodleAction action, const CanvasRows& before, const uint32_t* pixels);

    bool canUndo() const { return !_changes.empty(); }
    bool canRedo() const { return !_undone.empty(); }
    // Turn `pixels` back to before the last action, or forward again, and return that action (null when
    // there is none): the caller undoes or redoes what is not on the canvas, such as a backdrop.
    const DoodleAction* undo(uint32_t* pixels);
    const DoodleAction* redo(uint32_t* pixels);

    // A history taken up again (a reopened photo's): `actions` done, of which the last changes.size() can be
    // undone with `changes` (oldest first), on a canvas as those actions left it; nothing to redo. False,
    // changing nothing (the actions left where they are), when there are more changes than actions or one
    // is of another canvas size.
    bool restore(std::vector<DoodleAction>&& actions, std::vector<CanvasDelta> changes);

    // Every action done and not undone, oldest first, those beyond the undo depth included.
    const std::vector<DoodleAction>& getActions() const { return _actions; }
    // The changes of the last getUndoDepth() actions, oldest first.
    const std::deque<CanvasDelta>& getChanges() const { return _changes; }
    size_t getUndoDepth() const { return _changes.size(); }
    // Everything the history holds: actions and canvas changes.
    size_t getByteSize() const;

private:
    struct Undone {
        DoodleAction action;
        CanvasDelta change;
    };

    void keepWithinBounds();
    size_t changesByteSize() const;

    int _width, _height;
    size_t _changeBudgetBytes;
    std::vector<DoodleAction> _actions;
    // The changes of the last _changes.size() actions, in the same order.
    std::deque<CanvasDelta> _changes;
    // Last undone at the back.
    std::vector<Undone> _undone;
};
