#include <gtest/gtest.h>

#include "foundation/components.h"
#include "foundation/smono.h"
#include "test_support.h"

using namespace engine;

class SMonoTest : public FoundationTest {};

TEST_F(SMonoTest, HooksFollowTheLifecycleOneToOne) {
  std::vector<std::string> calls;
  GameObject* go = GameObject::Create("CoHttp");
  go->SetActive(false);
  auto* m = go->AddComponent<SMono>();
  m->OnMonoEnable = [&] { calls.push_back("enable"); };
  m->OnMonoDisable = [&] { calls.push_back("disable"); };
  m->OnMonoDestroy = [&] { calls.push_back("destroy"); };
  go->SetActive(true);
  m->set_enabled(false);
  m->set_enabled(true);
  Object::Destroy(go);  // at the end of the frame: disabled first, then destroyed
  EXPECT_EQ(calls, (std::vector<std::string>{"enable", "disable", "enable"}));
  Engine::Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"enable", "disable", "enable", "disable", "destroy"}));
}

TEST_F(SMonoTest, NoHooksDoNothing) {
  GameObject* go = GameObject::Create("x");
  auto* m = go->AddComponent<SMonoForAnimationClip>();
  m->set_enabled(false);
  m->set_enabled(true);
  m->OnEventInt(1);
  m->OnEventFloat(1.5f);
  m->OnEventStr(std::nullopt);
  Object::DestroyImmediate(go);
  SUCCEED();
}

TEST_F(SMonoTest, AnimationEventsForwardTheirArguments) {
  GameObject* go = GameObject::Create("anim");
  auto* m = go->AddComponent<SMonoForAnimationClip>();
  int i = 0;
  float f = 0;
  std::optional<std::string> s = "unset";
  m->OnACEventInt = [&](int v) { i = v; };
  m->OnACEventFloat = [&](float v) { f = v; };
  m->OnACEventStr = [&](const std::optional<std::string>& v) { s = v; };
  m->OnEventInt(-3);
  m->OnEventFloat(0.25f);
  m->OnEventStr(std::nullopt);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(f, 0.25f);
  EXPECT_FALSE(s.has_value());
  m->OnEventStr("go");
  EXPECT_EQ(s, "go");
}

TEST_F(SMonoTest, AddedByRegisteredName) {
  RegisterFoundationComponentTypes();
  GameObject* go = GameObject::Create("named");
  Component* c = go->AddComponent("SMonoForAnimationClip");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<SMono*>(c), nullptr);
  EXPECT_EQ(go->GetComponent("SMono"), c);  // found by a base type's name too
  EXPECT_EQ(c->TypeName(), "SMonoForAnimationClip");
}
