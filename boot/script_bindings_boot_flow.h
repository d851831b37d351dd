// The start-up steps as the hot-update logic reaches them: the remote configuration and the
// hot-update package check, each through its one `Instance` handle.
//
//   RegisterBootFlowTypes(domain);
//   -- script: UpdateManager.Instance:TestApp(uiTrans, function() ... end)
//   -- script: TestHotfixVersion.Instance:Test(function() ... end)
#pragma once

namespace engine {
class AppDomain;
}

// Registers UpdateManager and TestHotfixVersion.
void RegisterBootFlowTypes(engine::AppDomain& domain);
