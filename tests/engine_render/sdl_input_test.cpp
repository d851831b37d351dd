/*
 * Feeds hand-made SDL events to InjectSdlInput and reads them back through the engine's Input. The
 * key table is checked on its own through EngineKeyFor. The other tests inject, run Frame and only
 * then query, since a press or release shows for a single frame.
 */
#include <gtest/gtest.h>

#include "engine/render/sdl_input.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class SdlInputTest : public ui_test::UiFixture {};

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Two SDL keys may share one engine key, as Escape and the back key do; a key with no counterpart
// gives None.
TEST(SdlKeys, TheRemoteKeysAndPrintableKeysMapToEngineKeys) {
  const struct {
    SDL_Keycode sdl;
    int engine;
  } cases[] = {
      {SDLK_UP, KeyCode::UpArrow},         {SDLK_DOWN, KeyCode::DownArrow},     {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},   {SDLK_RETURN, KeyCode::Return},      {SDLK_KP_ENTER, KeyCode::KeypadEnter},
      {SDLK_ESCAPE, KeyCode::Escape},      {SDLK_AC_BACK, KeyCode::Escape},     {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_HOME, KeyCode::Home},          {SDLK_MENU, KeyCode::Menu},          {SDLK_TAB, KeyCode::Tab},
      {SDLK_SPACE, KeyCode::Space},        {SDLK_a, KeyCode::A},                {SDLK_w, KeyCode::W},
      {SDLK_F5, KeyCode::None},            {SDLK_LSHIFT, KeyCode::None},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineKeyFor(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
}

TEST_F(SdlInputTest, KeyEventsGoDownAndUpInTheEngineAndRepeatsDoNotGoDownAgain) {
  EXPECT_TRUE(InjectSdlInput(Key(SDL_KEYDOWN, SDLK_RETURN), 100));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  // The key is still held, so the flagged repeat is accepted, but only GetKey may stay true.
  EXPECT_TRUE(InjectSdlInput(Key(SDL_KEYDOWN, SDLK_RETURN, true), 100));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
  InjectSdlInput(Key(SDL_KEYUP, SDLK_RETURN), 100);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
  // A key that maps to None is reported as not handled.
  EXPECT_FALSE(InjectSdlInput(Key(SDL_KEYDOWN, SDLK_F5), 100));
}

TEST_F(SdlInputTest, TheMouseIsThePointerWithTheOriginAtTheBottomLeft) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 30;
  move.motion.y = 10;
  EXPECT_TRUE(InjectSdlInput(move, 100));
  Frame();
  // The second argument is the window height, and SDL counts y from the top: row 10 of 100 becomes
  // 100 - 1 - 10 = 89, and row 99 below becomes 0.
  EXPECT_EQ(Input::mousePosition(), (Vector3{30, 89, 0}));

  // A click elsewhere lands where it was made; right is button 1.
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 5;
  press.button.y = 99;
  EXPECT_TRUE(InjectSdlInput(press, 100));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), (Vector3{5, 0, 0}));
  press.type = SDL_MOUSEBUTTONUP;
  InjectSdlInput(press, 100);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  press.button.button = SDL_BUTTON_X1;
  EXPECT_FALSE(InjectSdlInput(press, 100));
}

}  // namespace
