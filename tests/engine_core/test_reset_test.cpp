// The one reset of all shared state: the resets that layers above the engine add run after the
// engine's own, upper layers first and by name within a layer, each once however often it is added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

using namespace engine;

namespace {

std::vector<std::string>* g_seen = nullptr;

std::function<void()> Note(std::string tag) {
  return [tag] {
    if (g_seen) g_seen->push_back(tag + (GameObject::Find("Left") ? " before the engine's reset" : ""));
  };
}

TEST(EngineReset, AddedResetsRunAfterTheEnginesOwnInLayerAndNameOrder) {
  std::vector<std::string> seen;
  g_seen = &seen;
  Engine::AddTestReset(1, "B", [] {
    Note("1B")();
    // A singleton made by a reset adds its own reset: it runs from the next reset on.
    Engine::AddTestReset(1, "C", Note("1C"));
  });
  Engine::AddTestReset(2, "Z", Note("2Z"));
  Engine::AddTestReset(1, "A", Note("1A"));
  Engine::AddTestReset(1, "A", Note("1A again"));  // the first stays
  GameObject::Create("Left");

  Engine::ResetForTests();
  EXPECT_EQ(seen, (std::vector<std::string>{"2Z", "1A", "1B"}));
  seen.clear();
  Engine::ResetForTests();
  EXPECT_EQ(seen, (std::vector<std::string>{"2Z", "1A", "1B", "1C"}));
  g_seen = nullptr;
}

}  // namespace
