#include <gtest/gtest.h>
#include "engine/ui/text/text_generator.h"
TEST(Smoke, Runs) {
  engine::TextGenerationSettings s; s.font = engine::Font::CreateDefault(); s.generationExtents = {200, 100}; s.fontSize = 20;
  engine::TextGenerator g; ASSERT_TRUE(g.Populate("Hello 你好 world", s));
  EXPECT_EQ(g.characterCountVisible(), 14); EXPECT_EQ(g.vertexCount(), 56);
}
