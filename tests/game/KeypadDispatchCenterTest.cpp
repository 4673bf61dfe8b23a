// The Back key reaches the most recently registered scene that is a KeypadDelegate.
#include "Classes/KeypadDispatchCenter.h"
#include "Classes/KeypadDelegate.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Names of the scenes that got Back, in order. It is shared by all tests here, so SetUp clears it.
std::vector<std::string> received;

class BackScene : public engine::Node, public KeypadDelegate {
public:
    // Returns an owning reference and leaves nothing to an autorelease pool, which keeps the
    // reference counts in these tests exact.
    static engine::RefPtr<BackScene> make(const std::string& name) {
        auto scene = engine::adopt(new BackScene());
        scene->_name = name;
        return scene;
    }
    void onKeyBack() override {
        // The name is recorded first, because onBack may unregister the scene and so give up the
        // reference that keeps it alive. Nothing of the scene is used after that call.
        received.push_back(_name);
        if (onBack) onBack();
    }
    std::function<void()> onBack;

private:
    std::string _name;
};

class KeypadDispatchCenterTest : public testing::Test {
protected:
    void SetUp() override {
        received.clear();
        engine::Director::reset();
        // The reset discards the old dispatcher, so the centre has to be attached to the new one
        // before each test.
        engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(center);
    }
    void TearDown() override {
        // The centre is a singleton that outlives each test, so a scene left in it would receive
        // the next test's Back.
        EXPECT_EQ(center->count(), 0u) << "a test left objects registered";
        engine::Director::reset();
    }
    void back() { engine::Director::getInstance()->getKeypadDispatcher()->dispatchKey(engine::Key::Back); }

    KeypadDispatchCenter* center = KeypadDispatchCenter::getInstance();
};

TEST_F(KeypadDispatchCenterTest, BackGoesOnlyToTheLaterRegisteredScene) {
    engine::RefPtr<BackScene> outgoing = BackScene::make("outgoing"), incoming = BackScene::make("incoming");
    center->addDelegate(outgoing.get());
    center->addDelegate(incoming.get());
    back();
    EXPECT_EQ(received, std::vector<std::string>{"incoming"});
    // With the top scene gone, Back falls to the one registered before it.
    center->removeDelegate(incoming.get());
    back();
    EXPECT_EQ(received, (std::vector<std::string>{"incoming", "outgoing"}));
    center->removeDelegate(outgoing.get());
}

TEST_F(KeypadDispatchCenterTest, ObjectsThatAreNotDelegatesAreSkipped) {
    engine::RefPtr<BackScene> scene = BackScene::make("scene");
    engine::RefPtr<engine::Node> plain = engine::Node::create();
    center->addDelegate(scene.get());
    // The plain node is registered last, so the search has to pass over it and go on down to the
    // scene.
    center->addDelegate(plain.get());
    back();
    EXPECT_EQ(received, std::vector<std::string>{"scene"});
    center->removeDelegate(scene.get());
    center->removeDelegate(plain.get());
}

TEST_F(KeypadDispatchCenterTest, NothingRegisteredAndTheMenuKeyDoNothing) {
    back();
    engine::RefPtr<BackScene> scene = BackScene::make("scene");
    center->addDelegate(scene.get());
    // The scene is registered this time, so the silence comes from the key and not from an empty
    // list.
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchKey(engine::Key::Menu);
    EXPECT_TRUE(received.empty());
    center->removeDelegate(scene.get());
}

TEST_F(KeypadDispatchCenterTest, RegisteredObjectsAreRetainedAndRemovedOnceEach) {
    engine::RefPtr<BackScene> scene = BackScene::make("scene");
    // Includes the reference held by the test itself.
    unsigned before = scene->getReferenceCount();
    center->addDelegate(scene.get());
    center->addDelegate(scene.get()); // no duplicate check
    EXPECT_EQ(scene->getReferenceCount(), before + 2);
    center->removeDelegate(scene.get());
    EXPECT_EQ(scene->getReferenceCount(), before + 1);
    back();
    EXPECT_EQ(received.size(), 1u); // still registered once
    center->removeDelegate(scene.get());
    center->removeDelegate(scene.get()); // absent: ignored
    EXPECT_EQ(scene->getReferenceCount(), before);
}

TEST_F(KeypadDispatchCenterTest, SceneMayUnregisterItselfWhileHandlingBack) {
    engine::RefPtr<BackScene> owner = BackScene::make("leaving");
    // A raw pointer, because the callback must not own the scene: a RefPtr stored inside the
    // scene's own onBack would keep it alive for good.
    BackScene* scene = owner.get();
    center->addDelegate(scene);
    scene->onBack = [this, scene] { center->removeDelegate(scene); };
    owner.reset(); // the centre holds the only reference
    // The scene must survive its own handler although its registration ends in the middle of it.
    // Afterwards the raw pointer must not be used.
    back();
    EXPECT_EQ(received, std::vector<std::string>{"leaving"});
    EXPECT_EQ(center->count(), 0u);
}

} // namespace
