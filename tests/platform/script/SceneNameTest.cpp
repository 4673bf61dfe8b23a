/*
 * Checks that a scene is named by its runtime class with the namespaces removed, and checks the
 * text-only stripping step on its own. The test scenes are held through pointers to their base
 * class, so the static type could not give the right answer.
 */
#include "platform/script/SceneName.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace outer::inner {
class NestedScene : public engine::Scene {
public:
    static NestedScene* create() { return engine::createAutoreleased<NestedScene>(); }
};
} // namespace outer::inner

// In a namespace of its own: the game's HomeScene is linked into these tests too.
namespace fake {
class HomeScene : public engine::Scene {
public:
    static HomeScene* create() { return engine::createAutoreleased<HomeScene>(); }
};
} // namespace fake

namespace {

TEST(SceneName, TheDynamicClassWithoutNamespaces) {
    engine::RefPtr<engine::Scene> home(fake::HomeScene::create());
    engine::RefPtr<engine::Scene> nested(outer::inner::NestedScene::create());
    engine::RefPtr<engine::Scene> plain(engine::Scene::create());
    EXPECT_EQ(SceneName::of(home.get()), "HomeScene");
    EXPECT_EQ(SceneName::of(nested.get()), "NestedScene");
    EXPECT_EQ(SceneName::of(plain.get()), "Scene");
    EXPECT_EQ(SceneName::of(nullptr), "");
    // Drops the autorelease pool's claims on the three scenes within this test instead of leaving
    // them for a later one.
    engine::AutoreleasePool::getInstance().drain();
}

TEST(SceneName, Unqualified) {
    // Only qualifiers in front of the class's own name go. Cutting at the last "::" would turn
    // "a::Box<b::Item>" into "Item>".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"HomeScene", "HomeScene"},
                 {"engine::Scene", "Scene"},
                 {"a::b::DressScene", "DressScene"},
                 {"a::Box<b::Item>", "Box<b::Item>"}};
    for (const Case& c : cases) EXPECT_EQ(SceneName::unqualified(c.in), c.out) << c.in;
}

} // namespace
