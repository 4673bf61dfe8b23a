// The scene graph: child order and draw order, transforms, colour cascade, life cycle and ownership.
#include "tests/support/LifeProbe.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StageTest.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Appends its name to a shared list whenever it is drawn, and its life-cycle calls to another.
class Probe : public Node {
public:
    // The new object goes to the autorelease pool, so the raw pointer stays valid only until the
    // pool drains unless a parent or a RefPtr takes hold of it. The journal is borrowed and must
    // outlive every probe that writes to it.
    static Probe* create(std::string name, std::vector<std::string>* journal) {
        auto p = engine::adopt(new Probe());
        p->_name = std::move(name);
        p->_journal = journal;
        return engine::autoreleased(p);
    }
    // Only the name is recorded and no pixels are touched, so the journal gives exactly the order
    // in which visit() reached the nodes.
    void draw(Renderer&, const AffineTransform&) override { _journal->push_back(_name); }
    // The entry is written before the base call because Node::onEnter() passes the call on to the
    // children. Logging afterwards would put a child's entry ahead of its parent's. The other
    // overrides keep the same order.
    void onEnter() override {
        _journal->push_back(_name + ".enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _journal->push_back(_name + ".entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        _journal->push_back(_name + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        _journal->push_back(_name + ".cleanup");
        Node::cleanup();
    }

private:
    std::string _name;
    std::vector<std::string>* _journal = nullptr;
};

// Children are added out of order on purpose: z-orders 2, -1, 0, 2, -1 and 1. The draw must sort
// them by z-order, keep arrival order between equals, and place the parent between the negative
// and the non-negative ones.
TEST(NodeChildren, SortByZOrderThenArrivalAndDrawNegativeZBelowTheParent) {
    std::vector<std::string> journal;
    RefPtr<Probe> root = Probe::create("root", &journal);
    root->addChild(Probe::create("a", &journal), 2);
    root->addChild(Probe::create("b", &journal), -1);
    root->addChild(Probe::create("c", &journal), 0);
    root->addChild(Probe::create("d", &journal), 2);
    Node* e = Probe::create("e", &journal);
    root->addChild(e, -1);
    Node* hidden = Probe::create("hidden", &journal);
    root->addChild(hidden, 1);
    hidden->addChild(Probe::create("hidden-child", &journal));
    hidden->setVisible(false);

    // The renderer needs a target to be built on, but the probes never draw into it, so a tiny
    // texture is enough.
    RefPtr<Texture2D> target = adopt(new Texture2D());
    target->initWithSize(4, 4);
    Renderer renderer(target.get());
    root->visit(renderer, AffineTransform::identity());
    // b and e share -1 and keep their arrival order, root follows, then c at 0, then a and d at 2.
    // The invisible node at 1 is skipped together with its child, although the child itself was
    // never hidden.
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "e", "root", "c", "a", "d"}));

    // A reordered child counts as arriving last among its new z-order.
    journal.clear();
    // Moving e from -1 to 2 puts it behind a and d, and moving the now visible node to -1 puts it
    // behind b. Its child is drawn directly after it and before root, since a subtree is finished
    // before the next sibling starts.
    root->reorderChild(e, 2);
    hidden->setVisible(true);
    hidden->setZOrder(-1);
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "hidden", "hidden-child", "root", "c", "a", "d", "e"}));
    // The child added first has z-order 2, so a front entry of -1 shows that the stored child list
    // itself is sorted, not just a copy made for drawing.
    EXPECT_EQ(root->getChildren().front()->getZOrder(), -1);
}

TEST(NodeChildren, TagsFindAndRemoveTheFirstMatch) {
    RefPtr<Node> root = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    // Both children carry tag 7, and the one with the higher z-order is added first. The lookup
    // must still return the one at z-order 0, so "first" means first in z-order, not in arrival.
    root->addChild(second, 1, 7);
    root->addChild(first, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), first);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), second);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // No frame loop runs in this test, so the pool is drained by hand. Otherwise the nodes created
    // here would live on into later tests.
    AutoreleasePool::getInstance().drain();
}

TEST(NodeChildren, RefusesAdditionsThatWouldBreakTheTreeWithOneLogLine) {
    RefPtr<Node> root = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandChild = Node::create();
    RefPtr<Node> otherParent = Node::create();
    root->addChild(child.get());
    child->addChild(grandChild.get());
    struct Case {
        const char* name;
        Node* parent;
        Node* child;
    };
    // Each row would damage the tree in its own way. The ancestor row would close a cycle, and
    // since root has no parent, a check for an existing parent could not catch it. The last row
    // would leave one node in two child lists.
    const Case cases[] = {
        {"no child", root.get(), nullptr},
        {"itself", root.get(), root.get()},
        {"an ancestor", grandChild.get(), root.get()},
        {"a node with a parent", otherParent.get(), grandChild.get()},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row makes the count cover that one addition, so a silent
        // refusal and a doubled message both fail.
        LogCapture log;
        c.parent->addChild(c.child);
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
    // After the four refusals the links must be as they were built: root at the top, grandChild
    // still under child, and nothing gained by the would-be parents.
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(grandChild->getParent(), child.get());
    EXPECT_EQ(otherParent->getChildrenCount(), 0u);
    EXPECT_EQ(grandChild->getChildrenCount(), 0u);
    AutoreleasePool::getInstance().drain();
}

// One row of the transform table. Rotation is in degrees and clockwise, with y pointing up, so 90
// takes local (1, 0) to (0, -1).
struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, expectedInParent;
};

// A local point is taken relative to the anchor, scaled, rotated, then moved to the position. For
// the scaled row, (100, 50) less the anchor offset (50, 25) is (50, 25), times (2, 3) is (100,
// 75), plus (10, 20) is (110, 95). Ignoring the anchor only adds its offset back at the end: in
// the last row (-50, -25) doubled is (-100, -50), plus (50, 25) is (-50, -25).
TEST(NodeTransform, MapsLocalPointsIntoTheParent) {
    const TransformCase cases[] = {
        {"anchor at origin", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {0, 0}, {10, 20}},
        {"centred anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {0, 0}, {-40, -5}},
        {"scaled about the anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, false, {100, 50}, {110, 95}},
        {"clockwise rotation", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"rotation about the centre", {50, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 90, false, {20, 5}, {50, 40}},
        {"ignored anchor places the corner",
         {10, 20},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         true,
         {0, 0},
         {10, 20}},
        {"ignored anchor still centres the scale",
         {0, 0},
         {0.5f, 0.5f},
         {100, 50},
         2,
         2,
         0,
         true,
         {0, 0},
         {-50, -25}},
    };
    for (const TransformCase& c : cases) {
        RefPtr<Node> node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        Vec2 got = node->nodeToParentTransform().apply(c.local);
        // The comparison allows a small error because the sine and cosine of 90 degrees are not
        // exact in floating point.
        EXPECT_NEAR(got.x, c.expectedInParent.x, 1e-4) << c.name;
        EXPECT_NEAR(got.y, c.expectedInParent.y, 1e-4) << c.name;
    }
    AutoreleasePool::getInstance().drain();
}

TEST(NodeTransform, WorldConversionsGoThroughEveryParent) {
    RefPtr<Node> root = Node::create();
    root->setPosition(100, 200);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(180);
    root->addChild(child);
    // The child's corner lies (-20, -10) from its anchor. Turning by 180 degrees gives (20, 10),
    // and adding the position gives (30, 20) in root. Root then doubles that and adds (100, 200),
    // which gives (160, 240).
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(world.x, 100 + 2 * (10 + 20), 1e-3);
    EXPECT_NEAR(world.y, 200 + 2 * (10 + 10), 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The box is in the parent's coordinates, so root's scale does not show in it. The half turn
    // about the centre (10, 10) leaves a 40 by 20 box reaching from (-10, 0) to (30, 20).
    Rect box = child->boundingBox();
    EXPECT_NEAR(box.getMinX(), -10, 1e-3);
    EXPECT_NEAR(box.getMinY(), 0, 1e-3);
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
    AutoreleasePool::getInstance().drain();
}

TEST(NodeColour, CascadesOnlyFromParentsThatEnableIt) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    child->setOpacity(128);
    child->setColor(Color3B{255, 128, 0});
    grandChild->setOpacity(200);

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "cascade off: own value only";

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B{128, 255, 255});
    // Integer division rounds down at each level: 128 * 128 / 255 is 64, and the grandchild gets
    // 200 * 64 / 255, which is 50. The expected value repeats the nested division because a single
    // combined one could round differently.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 200 * (128 * 128 / 255) / 255);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(grandChild->getDisplayedColor(), Color3B::WHITE) << "the child does not cascade colour";
    // The cascade changes only the displayed value. The node's own opacity stays as it was set, so
    // it can be combined again when the parent changes.
    EXPECT_EQ(child->getOpacity(), 128);

    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a child added later takes the cascade at once";
    AutoreleasePool::getInstance().drain();
}

// Fixture for the tests that need a running stage: StageTest supplies the scene, the director and
// an app whose frames are stepped by hand.
class NodeLifeTest : public StageTest {};

TEST_F(NodeLifeTest, EnterAndExitFollowTheStage) {
    std::vector<std::string> journal;
    Probe* parent = Probe::create("p", &journal);
    parent->addChild(Probe::create("c", &journal));
    EXPECT_TRUE(journal.empty()) << "nothing enters off the stage";
    scene->addChild(parent);
    // The whole subtree enters before any node is told that the transition has finished, and each
    // pass goes from parent to child.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enter", "c.enter", "p.entered", "c.entered"}));
    EXPECT_TRUE(parent->isRunning());

    journal.clear();
    // This reference keeps the node alive between leaving the scene and being added again below.
    RefPtr<Probe> keep = parent;
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.exit", "c.exit"}));
    EXPECT_FALSE(parent->isRunning());

    journal.clear();
    scene->addChild(parent);
    parent->removeFromParent();
    // A plain removeFromParent() also cleans up, unlike the call with false above. Clean-up starts
    // only after the whole subtree has left the stage.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enter", "c.enter", "p.entered", "c.entered", "p.exit",
                                                 "c.exit", "p.cleanup", "c.cleanup"}));
}

TEST_F(NodeLifeTest, RemovalWithCleanupStopsActionsAndTimersOfTheWholeSubtree) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent.get());
    int ticks = 0;
    // The timer has no interval, so it fires once a frame: two steps give two ticks, and the count
    // must stay at two after the removal. Both timer and action sit on the child while the parent
    // is removed, which makes the clean-up reach down the subtree.
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1, Vec2(10, 0)));
    app.step(2);
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(director()->getScheduler()->isScheduled("tick", child));
    app.step(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeLifeTest, OffStageNodesKeepTheirActionsPausedUntilTheyEnter) {
    RefPtr<Node> node = Node::create();
    // At 60 frames a second the half-second move takes 30 frames. The ten frames before the node
    // enters must not count, so it is still at 0 then and needs the full 30 steps afterwards.
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    app.step(10);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene->addChild(node.get());
    app.step(30);
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(NodeLifeTest, AutoreleasedNodeNotAddedAnywhereIsFreedAtTheEndOfTheFrame) {
    bool freed = false;
    // The result is dropped, so the pool holds the only reference, and it is let go when the frame
    // ends.
    LifeProbe::create(&freed);
    bool addedFreed = false;
    scene->addChild(LifeProbe::create(&addedFreed));
    EXPECT_FALSE(freed) << "alive until the frame ends";
    app.step();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(addedFreed) << "the parent holds the other one";
    scene->removeAllChildren();
    EXPECT_TRUE(addedFreed) << "and lets go when it is removed";
}

TEST_F(NodeLifeTest, RunningActionKeepsARemovedNodeAliveUntilItEnds) {
    // The node's own call-back takes it off the stage with clean-up: the parent lets go, the action does not.
    bool freed = false;
    Node* node = LifeProbe::create(&freed);
    scene->addChild(node);
    int tagSeenAfterRemoval = 0;
    node->setTag(5);
    // The delay ends on frame 30, and the call-back runs in that same frame. Removing the node
    // there drops the parent's reference and stops the very action that is running, so reading the
    // tag afterwards works only because the action still holds its target.
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                                          node->removeFromParent();
                                          tagSeenAfterRemoval = node->getTag();
                                      })}));
    app.step(29);
    EXPECT_FALSE(freed);
    app.step();
    EXPECT_EQ(tagSeenAfterRemoval, 5);
    EXPECT_TRUE(freed) << "released with the finished action";
}

TEST_F(NodeLifeTest, CallbackHoldingItsOwnerKeepsItAliveUntilTheActionIsReleased) {
    // A dialog whose panel's call-back removes the dialog and then still talks to it.
    bool dialogFreed = false;
    Node* dialog = LifeProbe::create(&dialogFreed);
    Node* panel = Node::create();
    dialog->addChild(panel);
    scene->addChild(dialog);
    bool listenerCalled = false;
    // The closure owns a reference to the dialog, because the action runs on the panel and would
    // not keep the dialog alive by itself. That reference goes when the action is released. The
    // 0.2 second scale takes 12 frames, so nothing is freed after 11.
    panel->runAction(
        Sequence::create({ScaleTo::create(0.2f, 0), CallFunc::create([&, self = RefPtr<Node>(dialog)] {
                              self->removeFromParent();
                              listenerCalled = self->getChildrenCount() == 1;
                          })}));
    app.step(11);
    EXPECT_FALSE(dialogFreed);
    app.step();
    EXPECT_TRUE(listenerCalled);
    EXPECT_TRUE(dialogFreed);
}

TEST_F(NodeLifeTest, DeadNodeLeavesNoTimerOrObserverBehind) {
    int calls = 0;
    {
        RefPtr<Node> node = Node::create();
        scene->addChild(node.get());
        Node* raw = node.get();
        // Both call-backs read through the raw pointer and add to the count, so a call arriving
        // after the node's death would touch freed memory or at least show in the total.
        raw->schedule([&calls, raw](float) { calls += raw->getTag() > -100; }, "tick");
        NotificationCenter::getInstance().addObserver(
            raw, [&calls, raw](Ref*) { calls += raw->getTag() > -100; }, "event_come_to_background");
        node->removeFromParentAndCleanup(false); // leaves the timer in place, paused
        // Without this the timer would stay paused, and the zero count below would prove nothing
        // about the destructor removing it.
        node->resumeSchedulerAndActions();
        AutoreleasePool::getInstance().drain(); // the RefPtr holds the last reference
    }
    app.step(2);
    NotificationCenter::getInstance().postNotification("event_come_to_background");
    EXPECT_EQ(calls, 0);
}

TEST_F(NodeLifeTest, UserObjectIsRetainedByTheNode) {
    bool freed = false;
    RefPtr<Node> holder = Node::create();
    holder->setUserObject(LifeProbe::create(&freed));
    // The step drains the pool, which leaves the holder's reference as the only one. Clearing the
    // user object then frees it at once, without waiting for a frame.
    app.step();
    EXPECT_FALSE(freed);
    holder->setUserObject(nullptr);
    EXPECT_TRUE(freed);
}

TEST_F(NodeLifeTest, ColourLayerFillsItsRectangleInTheFrame) {
    LayerColor* layer = LayerColor::create(Color4B{255, 0, 0, 255}, 100, 50);
    layer->setPosition(10, 20);
    scene->addChild(layer);
    app.step();
    Texture2D* frame = app.frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getPixelsWide(), 640);
    ASSERT_EQ(frame->getPixelsHigh(), 960);
    // Rows are stored from the top down while the stage counts y upwards, so y 20 is read from row
    // 939. The stride is in bytes and each pixel takes four.
    auto pixel = [&](int x, int yUp) {
        const uint8_t* p =
            frame->getPixels() + size_t(959 - yUp) * size_t(frame->getStride()) + size_t(x) * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(10, 20), (Color4B{255, 0, 0, 255}));
    // The layer's position is its lower left corner, so it covers x 10 to 109 and y 20 to 69.
    // These probes take two opposite corners and the first pixel beyond the right and top edges.
    EXPECT_EQ(pixel(109, 69), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixel(110, 20), (Color4B{0, 0, 0, 255})) << "cleared to opaque black outside";
    EXPECT_EQ(pixel(10, 70), (Color4B{0, 0, 0, 255}));
}

} // namespace
