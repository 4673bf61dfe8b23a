/*
 * Keeps three lists in step: the actions done, the changes belonging to the newest of them, and
 * the steps undone. Recording adds to the first two, undoing moves the last entry of both onto the
 * third, and redoing moves it back, so an action and its change travel together. The pixels handed
 * in must be the canvas as the previous step left it, since a change is XOR-ed into whatever is
 * there.
 */
#include "Classes/Depends/DoodleHistory.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <utility>

namespace {

size_t actionByteSize(const DoodleAction& action) {
    return sizeof(action) + action.points.capacity() * sizeof(engine::Vec2) +
           action.stampScales.capacity() * sizeof(float) + action.pen.brushPath.capacity() +
           action.pen.secondPath.capacity();
}

} // namespace

// Negative sizes become 0, as CanvasDelta converts them to size_t, where -1 would be huge.
DoodleHistory::DoodleHistory(int width, int height, size_t changeBudgetBytes)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _changeBudgetBytes(changeBudgetBytes) {}

void DoodleHistory::record(DoodleAction action, const CanvasRows& before, const uint32_t* pixels) {
    CanvasDelta change =
        CanvasDelta::between(before, pixels, _width, _height, CanvasDelta::Packing::OnWorkQueue);
    // A backdrop change may touch no pixel; it is still pushed with its empty change, so that undo
    // finds one change per action.
    if (change.isEmpty() && action.kind == DoodleAction::Kind::Stroke) return;
    _undone.clear();
    _changes.push_back(std::move(change));
    _actions.push_back(std::move(action));
    keepWithinBounds();
}

bool DoodleHistory::restore(std::vector<DoodleAction>&& actions, std::vector<CanvasDelta> changes) {
    if (changes.size() > actions.size()) return false;
    for (const CanvasDelta& change : changes)
        if (!change.fits(_width, _height)) return false;
    _actions = std::move(actions);
    _changes.assign(std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
    _undone.clear();
    keepWithinBounds();
    return true;
}

void DoodleHistory::keepWithinBounds() {
    while (_changes.size() > kDepth) _changes.pop_front();
    size_t bytes = changesByteSize();
    if (bytes <= _changeBudgetBytes) return;
    const size_t depth = _changes.size();
    // The newest change stays even when it alone exceeds the budget. One still waiting to be
    // packed counts at its raw size: a 640 x 960 band is 2,457,600 bytes, so the fourteenth passes
    // the default 33,554,432.
    while (_changes.size() > 1 && bytes > _changeBudgetBytes) {
        bytes -= _changes.front().getByteSize();
        _changes.pop_front();
    }
    engine::log(
        "DoodleHistory: the changes of the last %zu actions take more than %zu bytes; only the last %zu "
        "can be undone",
        depth, _changeBudgetBytes, _changes.size());
}

const DoodleAction* DoodleHistory::undo(uint32_t* pixels) {
    if (_changes.empty()) return nullptr;
    CanvasDelta change = std::move(_changes.back());
    _changes.pop_back();
    change.applyTo(pixels, _width, _height);
    _undone.push_back({std::move(_actions.back()), std::move(change)});
    _actions.pop_back();
    // Points into _undone, so it holds only until the history next changes.
    return &_undone.back().action;
}

const DoodleAction* DoodleHistory::redo(uint32_t* pixels) {
    if (_undone.empty()) return nullptr;
    Undone step = std::move(_undone.back());
    _undone.pop_back();
    step.change.applyTo(pixels, _width, _height);
    _changes.push_back(std::move(step.change));
    _actions.push_back(std::move(step.action));
    return &_actions.back();
}

size_t DoodleHistory::changesByteSize() const {
    size_t bytes = 0;
    for (const CanvasDelta& change : _changes) bytes += change.getByteSize();
    return bytes;
}

size_t DoodleHistory::getByteSize() const {
    size_t bytes = sizeof(*this) + changesByteSize();
    for (const DoodleAction& action : _actions) bytes += actionByteSize(action);
    for (const Undone& step : _undone) bytes += actionByteSize(step.action) + step.change.getByteSize();
    return bytes;
}
