// The fixture of the request tests: the shared engine fixture (a fresh engine on the manual clock,
// settings reset afterwards) and a helper that sends a request and steps frames until its callback
// has run.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "tests/support/engine_test.h"
#include "tests/web_support/loopback.h"

class WebRequestTest : public test_support::EngineTest {
 protected:
  // Sends and waits for completion through the completion callback.
  std::shared_ptr<engine::WebRequest> Run(const std::shared_ptr<engine::WebRequest>& req, double seconds = 10.0) {
    bool called = false;
    req->Send([&](const std::shared_ptr<engine::WebRequest>& r) {
      EXPECT_EQ(r.get(), req.get());
      EXPECT_TRUE(engine::Engine::isMainThread());
      called = true;
    });
    EXPECT_TRUE(loopback::StepUntil([&] { return called; }, seconds)) << req->url();
    return req;
  }
};
