// Recording a frame's draws and matching them against the previous frame's (see DrawRecorder.h).
#include "engine/render/DrawRecorder.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine::raster {

namespace {

// Appends to `out` the boxes of commands of `before` and `after` left out of a common subsequence of equal
// keys, found greedily with a bounded look-ahead. Where no such box lies, both frames run the same commands
// in the same order, so the pixels there are equal.
void differingBoxes(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                    std::vector<Box>& out) {
    constexpr size_t kLookAhead = 64;
    auto find = [](const std::vector<DrawCommand>& list, size_t from, uint64_t key) {
        size_t end = std::min(list.size(), from + kLookAhead);
        for (size_t k = from; k < end; ++k)
            if (list[k].key == key) return k - from;
        return size_t(-1);
    };
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].key == after[j].key) {
            ++i, ++j;
            continue;
        }
        size_t skipBefore = find(before, i + 1, after[j].key), skipAfter = find(after, j + 1, before[i].key);
        if (skipBefore != size_t(-1) && (skipAfter == size_t(-1) || skipBefore <= skipAfter)) {
            for (size_t k = i; k <= i + skipBefore; ++k) out.push_back(before[k].box);
            i += skipBefore + 1;
        } else if (skipAfter != size_t(-1)) {
            for (size_t k = j; k <= j + skipAfter; ++k) out.push_back(after[k].box);
            j += skipAfter + 1;
        } else {
            out.push_back(before[i++].box);
            out.push_back(after[j++].box);
        }
    }
    for (; i < before.size(); ++i) out.push_back(before[i].box);
    for (; j < after.size(); ++j) out.push_back(after[j].box);
}

} // namespace

DrawRecorder::Hasher& DrawRecorder::Hasher::add(uint64_t v) {
    uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    h = z ^ (z >> 31);
    return *this;
}

DrawRecorder::Hasher& DrawRecorder::Hasher::add(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return add(bits);
}

DrawRecorder::Hasher& DrawRecorder::Hasher::add(const Box& b) {
    return add(uint64_t(uint32_t(b.x0)) << 32 | uint32_t(b.y0))
        .add(uint64_t(uint32_t(b.x1)) << 32 | uint32_t(b.y1));
}

void DrawRecorder::begin(size_t clipDepth) {
    _commands.clear();
    _clipDepth = clipDepth;
    _recording = true;
}

// The key of a draw: what it reads and how, where it lands, the clip and how deep in groups it is.
uint64_t DrawRecorder::keyOf(const DrawCommand& c, const Box& clip) const {
    Hasher h;
    h.add(uint64_t(c.kind)).add(c.box).add(clip).add(uint64_t(_groups.size()));
    h.add(uint64_t(c.color.r) | uint64_t(c.color.g) << 8 | uint64_t(c.color.b) << 16 |
          uint64_t(c.color.a) << 24 | uint64_t(c.op) << 32);
    if (c.kind == Kind::Texture) {
        const TexParams& p = c.texture->getTexParameters();
        h.add(c.texture->getVersion()).add(c.sub).add(uint64_t(p.minFilter) << 32 | p.magFilter);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) h.add(c.toRows.m[row][col]);
    }
    for (const pixman_trapezoid_t& t : c.traps) {
        h.add(uint64_t(uint32_t(t.top)) << 32 | uint32_t(t.bottom));
        h.add(uint64_t(uint32_t(t.left.p1.x)) << 32 | uint32_t(t.left.p1.y));
        h.add(uint64_t(uint32_t(t.left.p2.x)) << 32 | uint32_t(t.left.p2.y));
        h.add(uint64_t(uint32_t(t.right.p1.x)) << 32 | uint32_t(t.right.p1.y));
        h.add(uint64_t(uint32_t(t.right.p2.x)) << 32 | uint32_t(t.right.p2.y));
    }
    if (c.kind == Kind::PushClip) h.add(c.clip);
    if (c.kind == Kind::EndMasked) h.add(double(c.threshold)).add(uint64_t(c.inverted));
    return h.h;
}

void DrawRecorder::keep(DrawCommand&& c, const Box& clip, uint64_t extra) {
    c.key = Hasher().add(keyOf(c, clip)).add(extra).h;
    if (!_groups.empty()) {
        _groups.back().contents.add(c.key);
        _groups.back().touched = _groups.back().touched.unite(c.box);
    }
    _commands.push_back(std::move(c));
}

void DrawRecorder::record(DrawCommand&& c, const Box& clip) {
    if (c.kind == Kind::EndMask || c.kind == Kind::EndMasked) {
        // A group's end stands for all of the group, so any change inside it redraws the whole group.
        Group group = _groups.back();
        _groups.pop_back();
        c.box = group.touched;
        // Its buffer need only cover what it draws.
        _commands[group.begin].box = group.touched;
        Hasher contents = group.contents;
        if (c.kind == Kind::EndMasked && !_masks.empty()) {
            contents.add(_masks.back().contents.h);
            _masks.pop_back();
        }
        if (c.kind == Kind::EndMask) _masks.push_back(group);
        keep(std::move(c), clip, contents.h);
        return;
    }
    bool opensGroup = c.kind == Kind::BeginGroup;
    keep(std::move(c), clip);
    if (opensGroup) {
        _groups.emplace_back();
        _groups.back().begin = _commands.size() - 1;
    }
}

std::vector<Box> DrawRecorder::stop(bool full, const Box& bounds) {
    _recording = false;
    std::vector<Box> changed;
    if (full || !_composedBefore)
        changed.push_back(bounds);
    else
        differingBoxes(_previous, _commands, changed);
    return changed;
}

void DrawRecorder::finish(bool composed) {
    if (composed) _composedBefore = true;
    _previous.swap(_commands);
    _commands.clear();
    _groups.clear();
    _masks.clear();
}

} // namespace engine::raster
