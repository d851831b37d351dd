// The window under a virtual X server started by the test (skipped only when Xvfb is not
// installed).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/render/scene_drawer.h"
#include "engine/render/window_display.h"
#include "render_fixture.h"

extern char** environ;

using namespace engine;

namespace {

// An Xvfb on a free display number; the server writes the number to a pipe once it takes clients.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {QV_XVFB, "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Nothing of the test's own: a server left behind must not hold the test's output open.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, QV_XVFB, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // Bounded: a server that has not answered in 20 seconds is taken as failed.
    while (pid_ && poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

class WindowTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    if (std::string(QV_XVFB).empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the window is not tested";
    UiFixture::SetUp();
    Screen::SetResolution(320, 180);
    xvfb.emplace();
    ASSERT_FALSE(xvfb->name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb->name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // The virtual server has no GPU: SDL's own software renderer, not Mesa's, whose drivers are
    // unloaded with the video system and leave what they keep unreachable to the leak check.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  void TearDown() override {
    UiFixture::TearDown();
    xvfb.reset();
  }
  std::optional<VirtualDisplay> xvfb;
};

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

TEST_F(WindowTest, TheWindowOpensDrawsTakesKeysAndQuitsOnClose) {
  ASSERT_TRUE(WindowDisplay::Available());
  WindowDisplay window("Quorvella test");
  window.Attach();
  int w = 0, h = 0;
  SDL_GetWindowSize(window.window(), &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);

  RectTransform* canvas = ui_test::MakeRect("Canvas");
  canvas->gameObject()->AddComponent<Canvas>();
  RectTransform* rt = ui_test::MakeRect("Red", canvas);
  ui_test::Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0});
  rt->gameObject()->AddComponent<Image>()->set_color({1, 0, 0, 1});
  Frame();
  EXPECT_EQ(window.drawer().lastTriangles(), 2u);
  // The frame drawn last (the same picture the next present will show).
  uint8_t px[4] = {};
  SDL_Rect centre{160, 90, 1, 1};
  SDL_RenderReadPixels(window.renderer(), &centre, SDL_PIXELFORMAT_RGBA32, px, 4);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);

  // Keys pushed into the window's queue reach the engine in the frame after they are read.
  SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_LEFT);
  SDL_PushEvent(&down);
  Frame();  // read at the end of this frame
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_LEFT);
  SDL_PushEvent(&up);
  SDL_Event back = KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  SDL_PushEvent(&back);
  Frame();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

  // The mouse is the pointer, y counted from the bottom.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(window.window());
  move.motion.x = 10;
  move.motion.y = 20;
  SDL_PushEvent(&move);
  Frame();
  Frame();
  EXPECT_EQ(Input::mousePosition(), (Vector3{10, 159, 0}));

  // A resized window resizes the screen, and the picture follows.
  SDL_SetWindowSize(window.window(), 400, 200);
  for (int i = 0; i < 50 && Screen::width() != 400; ++i) Frame();
  EXPECT_EQ(Screen::width(), 400);
  EXPECT_EQ(Screen::height(), 200);
  Frame();
  SDL_Rect newCentre{200, 100, 1, 1};
  SDL_RenderReadPixels(window.renderer(), &newCentre, SDL_PIXELFORMAT_RGBA32, px, 4);
  EXPECT_EQ(px[0], 255) << "the red box is drawn at the new centre";

  EXPECT_FALSE(Application::quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frame();
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
