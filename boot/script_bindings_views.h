// The boot screens as the hot-update logic reaches them: component types by name and, for the
// loading view and the confirm dialog that the logic drives, their operations.
//
//   engine::RegisterEngineTypes(domain);        // the engine's Component and Transform come first
//   RegisterBootViewTypes(domain);
//   -- script: loading:SetProgress(9, 10, 0.3):SetLoadingTips("正在加载")
//   -- script: SViewSecondConfirmCore.ShowTips("网络异常", retry, quit, SECOND_CONFIRM_TYPE_CORE.OK_CANCEL,
//   --                                         "提示", "重试", "退出", true)
#pragma once

namespace engine {
class AppDomain;
}

// Registers SViewLoadingCore, SViewLoadingCoreWembra, SViewSecondConfirmCore (with the constants of
// SECOND_CONFIRM_TYPE_CORE), SViewLogo, SViewUpdate and ViewPrivacyProtocol.
void RegisterBootViewTypes(engine::AppDomain& domain);
