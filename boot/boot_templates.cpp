/*
 * Builds the boot screens as object trees in code and registers their builder functions under
 * resource paths. The boot_ui helpers make the basic parts (placed or stretched rectangles,
 * panels, labels, buttons), and the builders below combine them into the loading view, the confirm
 * dialog, the update notice and the privacy view. Each builder returns a root without a parent,
 * carrying its view component. Some views are handed references to their parts and others are not,
 * so object names and nesting count as part of the contract with the view classes.
 */
#include "boot/boot_templates.h"

#include <memory>
#include <vector>

#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/s_view_update.h"
#include "boot/view_privacy_protocol.h"
#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "widgets/button_base.h"
#include "widgets/localized_text.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace boot_ui {

// The cast is unchecked: the object must have been created with a RectTransform, as Node and
// Stretched do.
RectTransform* RectOf(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Anchors and pivot stay as a new RectTransform has them. Callers that need others set them
// afterwards and then set the position again.
GameObject* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  RectTransform* rt = RectOf(go);
  rt->set_sizeDelta(size);
  rt->set_anchoredPosition(pos);
  return go;
}

GameObject* Stretched(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  RectTransform* rt = RectOf(go);
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({1, 1});
  // With the anchors on opposite corners of the parent, the size delta is the difference from the
  // parent's size, so zero means exactly as large, and the rectangle follows when the parent
  // changes.
  rt->set_sizeDelta({0, 0});
  rt->set_anchoredPosition({0, 0});
  return go;
}

engine::Image* Panel(GameObject* go, Color color) {
  auto* image = go->AddComponent<engine::Image>();
  image->set_color(color);
  return image;
}

engine::Text* Label(GameObject* go, const std::string& text, int fontSize, TextAnchor alignment, Color color) {
  auto* label = go->AddComponent<engine::Text>();
  label->set_text(text);
  label->set_fontSize(fontSize);
  label->set_alignment(alignment);
  label->set_color(color);
  // Labels take no pointer hits, so a click on a button's text reaches the button's panel beneath
  // it.
  label->raycastTarget = false;
  return label;
}

engine::Button* LabelledButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                               const std::string& text) {
  // The tree is button, "Content", "Text", with the panel on the button object itself as the
  // graphic that the button tints.
  GameObject* go = Node(name, parent, pos, size);
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = Panel(go, {0.16f, 0.45f, 0.85f, 1});
  GameObject* content = Stretched("Content", go->transform());
  Label(Stretched("Text", content->transform()), text, 34);
  return button;
}

void OnClick(GameObject* go, std::function<void()> fn) {
  // A null object, or one without a Button, is passed over silently. A handler is added beside the
  // earlier ones, so connecting twice runs it twice.
  if (!go) return;
  if (auto* button = go->GetComponent<engine::Button>()) button->onClick.Add(std::move(fn));
}

}  // namespace boot_ui

namespace {

using namespace boot_ui;

const Color kBackdrop{0, 0, 0, 0.65f};
const Color kPanel{0.11f, 0.13f, 0.19f, 1};
const Color kText{0.93f, 0.94f, 0.96f, 1};
const Color kFocusLight{1, 1, 1, 0.3f};
// A dialog's panel and the row of its buttons, in canvas units of the 1920 x 1080 reference.
const Vector2 kDialogSize{1000, 560};
const Vector2 kButtonSize{360, 100};
constexpr float kButtonRowY = -180;
// Taken from the confirm view's own constant, so the template and that view share one position.
// The second button of a pair stands at the same distance on the other side, at -kButtonX.
constexpr float kButtonX = SViewSecondConfirmCore::kSureXWithCancel;

// Diagonal light stripes on a clear ground, repeated along the bar by the raw image's uv rectangle.
std::shared_ptr<engine::Texture2D> StripeTexture() {
  // The stripe period equals the texture size, so neighbouring tiles join without a seam. Pixel
  // (0, 0) is light, (10, 10) has sum 20 and is clear, and (20, 12) has sum 32, which wraps to 0
  // and is light again.
  constexpr int kSize = 32;
  auto texture = std::make_shared<engine::Texture2D>(kSize, kSize, engine::TextureFormat::RGBA32, false);
  texture->name = "loading_stripe";
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      texture->SetPixel(x, y, ((x + y) % kSize) < kSize / 2 ? Color{1, 1, 1, 0.35f} : Color::Clear());
  texture->Apply(false);
  return texture;
}

// A rectangle that grows rightward from its parent's left edge, `inset` from it.
GameObject* FromLeftEdge(const std::string& name, Transform* parent, float inset, float height) {
  // The width starts at 0. With the pivot on the left edge, a change of width moves the right edge
  // alone: at inset 4, a width of 100 covers 4 to 104 from the parent's left edge.
  GameObject* go = Node(name, parent, {}, {0, height});
  RectTransform* rt = RectOf(go);
  rt->set_anchorMin({0, 0.5f});
  rt->set_anchorMax({0, 0.5f});
  rt->set_pivot({0, 0.5f});
  rt->set_anchoredPosition({inset, 0});
  return go;
}

GameObject* LoadingView() {
  GameObject* root = Stretched("ViewLoadingWembra", nullptr);
  Transform* r = root->transform();

  GameObject* track = Node("loadingbg", r, {0, -400}, {1200, 28});
  Panel(track, {0.18f, 0.2f, 0.27f, 1});

  // The bar grows from the track's left edge, inset by the same amount on both sides.
  GameObject* bar = FromLeftEdge("loading", track->transform(), 4, 20);
  Panel(bar, {0.2f, 0.68f, 1, 1});

  GameObject* stripe = FromLeftEdge("loading_front", bar->transform(), 0, 20);
  auto* stripeImage = stripe->AddComponent<engine::RawImage>();
  stripeImage->set_texture(StripeTexture());
  // The uv size is the number of repeats: 1200 / 32 = 37.5 tiles along and 20 / 32 = 0.625 of a
  // tile up, which gives one texel per unit when the rectangle is 1200 wide. At other widths the
  // stripes are squeezed or stretched unless the uv rectangle changes too.
  stripeImage->set_uvRect({0, 0, 1200.0f / 32, 20.0f / 32});
  stripeImage->raycastTarget = false;

  GameObject* marker = Node("marker", bar->transform(), {}, {12, 36});
  RectTransform* markerRect = RectOf(marker);
  // Anchored to the bar's right edge, so the marker travels with the end of the bar as the bar
  // widens and needs no moving of its own.
  markerRect->set_anchorMin({1, 0.5f});
  markerRect->set_anchorMax({1, 0.5f});
  Panel(marker, Color::White());

  Label(Node("TextTips", r, {0, -340}, {1400, 56}), "", 32, TextAnchor::MiddleCenter, kText);
  // The view is given no references here, so it has to reach its parts through the tree. Renaming
  // or moving a child needs a matching look at the view.
  root->AddComponent<SViewLoadingCoreWembra>();
  return root;
}

// A centred dialog panel with a message line, under a backdrop that covers the screen.
GameObject* DialogPanel(const std::string& name, Transform* parent, const std::string& message) {
  GameObject* panel = Node(name, parent, {}, kDialogSize);
  Panel(panel, kPanel);
  // The message is 240 high around y 60, so it covers -60 to 180. The button row, 100 high around
  // -180, ends at -130 at its top, which leaves 70 units between them.
  Label(Node("Info", panel->transform(), {0, 60}, {860, 240}), message, 36, TextAnchor::MiddleCenter, kText);
  return panel;
}

// A label of the dialog: its texts are set through the localised-text component beside it.
void Localized(engine::Text* label) { label->gameObject()->AddComponent<LocalizedText>(); }

// A button of the dialog that the remote focuses: a hidden light layer over it, under its label, is
// its highlight.
void RemoteFocused(engine::Button* button) {
  GameObject* go = button->gameObject();
  // The search includes inactive children, and the button's label is the one Text below it.
  Localized(go->GetComponentInChildren<engine::Text>(true));
  GameObject* light = Stretched("Select", go->transform());
  // Without this the highlight would lie over the button's panel and take the pointer hits meant
  // for it.
  Panel(light, kFocusLight)->raycastTarget = false;
  // Siblings are drawn in order, so as first child the light lies over the button's own panel but
  // under "Content", which holds the label.
  light->transform()->SetAsFirstSibling();
  light->SetActive(false);
  go->AddComponent<ButtonBase>()->SelectTrans = light->transform();
}

GameObject* ConfirmDialog() {
  GameObject* root = Stretched("ViewSecondConfirmCore", nullptr);
  Panel(root, kBackdrop);
  Transform* r = root->transform();
  // The panel must be the first child: the message and the buttons are its siblings, not its
  // children, and are drawn over it because they come later. Both are centred on the screen, so
  // their coordinates agree.
  GameObject* bg = Node("BgBase", r, {}, kDialogSize);
  Panel(bg, kPanel);
  // The title is the one part inside the panel; it moves or hides with "BgBase", while the message
  // and the buttons do not.
  Localized(Label(Node("Title", bg->transform(), {0, 220}, {900, 70}), "提示", 44, TextAnchor::MiddleCenter, kText));
  Localized(Label(Node("txt_tips", r, {0, 30}, {860, 240}), "", 36, TextAnchor::MiddleCenter, kText));
  RemoteFocused(LabelledButton("btn_sure", r, {kButtonX, kButtonRowY}, kButtonSize, "确定"));
  RemoteFocused(LabelledButton("btn_cancel", r, {-kButtonX, kButtonRowY}, kButtonSize, "取消"));
  root->AddComponent<SViewSecondConfirmCore>();
  return root;
}

GameObject* UpdateNotice() {
  GameObject* root = Stretched("ViewVersionUpdate", nullptr);
  Panel(root, kBackdrop);
  Transform* r = root->transform();
  // The two panels share one place and size. This one offers a single centred button, the other a
  // pair.
  GameObject* low = DialogPanel("low", r, "当前版本过低，无法继续使用。\n请在应用市场更新到最新版本。");
  engine::Button* quit2 = LabelledButton("btn_quit2", low->transform(), {0, kButtonRowY}, kButtonSize, "退出");
  GameObject* update = DialogPanel("update", r, "发现新版本，建议更新后使用。");
  engine::Button* quit = LabelledButton("btn_quit", update->transform(), {-kButtonX, kButtonRowY}, kButtonSize, "退出");
  engine::Button* go = LabelledButton("btn_go", update->transform(), {kButtonX, kButtonRowY}, kButtonSize, "继续");
  // Just one of the two panels may show at a time, so the template starts with "low" visible and
  // "update" hidden.
  update->SetActive(false);
  auto* view = root->AddComponent<SViewUpdate>();
  view->low = low;
  view->update = update;
  // The view takes game objects rather than Button components, the form that OnClick accepts.
  view->btn_go = go->gameObject();
  view->btn_quit = quit->gameObject();
  view->btn_quit2 = quit2->gameObject();
  return root;
}

// The four agreements of the text pages.
const char* const kAgreementTitles[4] = {"《用户协议》", "《隐私政策》", "《儿童隐私保护指引》", "《第三方信息共享清单》"};
// Index i here belongs to title i: it becomes the page "Text" + (i + 1) and the link "btn_text" +
// (i + 1). Reordering one array without the other would open the wrong text.
const char* const kAgreementTexts[4] = {
    "用户协议\n\n"
    "一、协议的范围\n本协议是您与本应用运营方之间关于使用本应用及相关服务所订立的协议。请您在使用前仔细阅读并充分理解本协议各条款。\n\n"
    "二、服务内容\n本应用通过电视设备的摄像头识别您的动作，为您提供体感运动游戏、健身课程及相关内容。具体服务以本应用实际提供的为准。\n\n"
    "三、使用规范\n您应当遵守法律法规，不得利用本应用从事任何违法或不当的行为。运动时请确保周围环境安全，量力而行；如感身体不适，请立即停止运动。\n\n"
    "四、账号与安全\n您应妥善保管登录信息。因您保管不善造成的损失，由您自行承担。\n\n"
    "五、知识产权\n本应用中的内容（包括但不限于文字、图片、音频、视频、程序）的知识产权归运营方或相关权利人所有。\n\n"
    "六、免责声明\n因不可抗力、网络故障或第三方原因导致服务中断的，运营方将尽力恢复，但不承担由此造成的损失。\n\n"
    "七、协议的变更\n运营方可根据业务需要修改本协议，修改后的协议将在本应用内公布。您继续使用本应用即视为接受修改后的协议。\n\n"
    "八、其他\n本协议的订立、执行和解释均适用中华人民共和国法律。",
    "隐私政策\n\n"
    "一、我们收集的信息\n为提供体感识别服务，本应用需要使用摄像头画面。画面仅在设备本地进行动作识别，不会被上传或保存。我们会收集设备型号、系统版本、设备标识等信息，用于保障服务运行与统计分析。\n\n"
    "二、信息的使用\n我们仅在本政策所述目的范围内使用您的信息，包括提供和改进服务、保障安全、进行匿名统计。\n\n"
    "三、信息的共享\n除法律法规规定或取得您的同意外，我们不会向第三方提供您的个人信息。\n\n"
    "四、信息的保存\n我们仅在实现目的所必需的期限内保存您的信息，超出期限后将删除或匿名化处理。\n\n"
    "五、您的权利\n您可以查询、更正、删除您的个人信息，或撤回您的授权。\n\n"
    "六、联系我们\n如您对本政策有任何疑问，可通过本应用内的反馈渠道与我们联系。",
    "儿童隐私保护指引\n\n"
    "我们非常重视对儿童个人信息的保护。若您是未满十四周岁的儿童，请在监护人的陪同下阅读本指引，并在取得监护人同意后使用本应用。\n\n"
    "我们仅收集提供服务所必需的儿童信息，并采取严格的安全措施加以保护。监护人可随时联系我们查询、更正或删除儿童的个人信息。",
    "第三方信息共享清单\n\n"
    "1. 统计分析服务：用于统计应用的使用情况，涉及设备型号、系统版本、设备标识。\n\n"
    "2. 应用更新服务：用于检查并下载应用的新版本，涉及应用版本号、设备型号。\n\n"
    "3. 日志服务：用于排查故障、改进服务质量，涉及设备标识与使用记录。",
};

GameObject* PrivacyView() {
  GameObject* root = Stretched("PrivacyProtocolView", nullptr);
  Panel(root, {0.05f, 0.06f, 0.09f, 0.96f});
  Transform* r = root->transform();
  // Added before its parts exist, because the loop over the texts below appends to its ItemValue.
  // The remaining references are filled in at the end.
  auto* view = root->AddComponent<ViewPrivacyProtocol>();

  // The base page: title, summary, the four links, and the answer.
  GameObject* base = Node("Base", r, {}, {1440, 860});
  Panel(base, kPanel);
  Transform* b = base->transform();
  Label(Node("Title", b, {0, 360}, {1300, 80}), "用户协议与隐私政策", 48, TextAnchor::MiddleCenter, kText);
  Label(Node("Summary", b, {0, 130}, {1280, 320}),
        "欢迎使用！在使用前，请您仔细阅读以下协议。我们会严格按照协议收集和使用您的信息："
        "摄像头画面仅在本机识别动作，不会上传或保存。点击下方链接可查看协议全文。",
        32, TextAnchor::UpperLeft, kText);
  GameObject* links = Node("links", b, {0, -90}, {1320, 90});
  for (int i = 0; i < 4; ++i) {
    // The centres are -495, -165, 165 and 495. At 310 wide this leaves gaps of 20, and the outer
    // edges at 650 on either side stay within the 1320-wide row.
    engine::Button* link = LabelledButton("btn_text" + std::to_string(i + 1), links->transform(),
                                          {-495.0f + 330.0f * i, 0}, {310, 80}, kAgreementTitles[i]);
    // The longest title has 11 full-width characters: about 286 units at size 26, which fits the
    // 310-wide link, against about 374 at the default 34.
    link->gameObject()->GetComponentInChildren<engine::Text>(true)->set_fontSize(26);
  }
  engine::Button* agree = LabelledButton("btn_agree", b, {kButtonX, -310}, kButtonSize, "同意");
  LabelledButton("btn_disagree", b, {-kButtonX, -310}, kButtonSize, "不同意");

  // The text page: a viewport whose top is its origin, so that the content's y is its scroll offset.
  GameObject* protocol = Node("Protocol", r, {}, {1600, 980});
  Panel(protocol, kPanel);
  GameObject* viewport = Node("Viewport", protocol->transform(), {0, 450}, {1480, 780});
  // The text scrolled out of the viewport is hidden, not drawn over the page.
  viewport->AddComponent<engine::RectMask2D>();
  RectTransform* viewportRect = RectOf(viewport);
  viewportRect->set_pivot({0.5f, 1});
  // Set again now that the pivot is the top edge, so 450 is the viewport's top. At 780 high it
  // ends at -330, which is 35 above the close button's top edge at -365.
  viewportRect->set_anchoredPosition({0, 450});
  GameObject* content = Node("Content", viewport->transform(), {}, {0, 0});
  RectTransform* contentRect = RectOf(content);
  // The content clings to the viewport's top edge, follows its width and has no height of its own;
  // the texts hang down from it. Raising its y to 200 brings the part 200 units down the text to
  // the viewport's top.
  contentRect->set_anchorMin({0, 1});
  contentRect->set_anchorMax({1, 1});
  contentRect->set_pivot({0.5f, 1});
  contentRect->set_sizeDelta({0, 0});
  for (int i = 0; i < 4; ++i) {
    GameObject* item = Node("Text" + std::to_string(i + 1), content->transform(), {}, {0, 100});
    RectTransform* itemRect = RectOf(item);
    itemRect->set_anchorMin({0, 1});
    itemRect->set_anchorMax({1, 1});
    itemRect->set_pivot({0.5f, 1});
    // The item is stretched across the content, so -40 makes it 1480 - 40 = 1440 wide, a margin of
    // 20 on each side.
    itemRect->set_sizeDelta({-40, 100});
    // The four texts lie on the same spot, so they are meant to be shown one at a time.
    itemRect->set_anchoredPosition({0, 0});
    Label(item, kAgreementTexts[i], 30, TextAnchor::UpperLeft, kText);
    // The fitter replaces the starting height of 100 with the height the text needs at this width,
    // so the item's height tells how far there is to scroll.
    item->AddComponent<engine::ContentSizeFitter>()->set_verticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    // Appended in array order, so ItemValue[0] is "Text1".
    view->ItemValue.push_back(itemRect);
  }
  engine::Button* close = LabelledButton("btn_close", protocol->transform(), {0, -415}, kButtonSize, "返回");

  // This panel and "SecondTip" both hold a "btn_sure" and a "btn_return". A search by name has to
  // start from the right panel; the two sure buttons are also handed over separately, as btnSure
  // and btnSure2.
  GameObject* confirm = DialogPanel("SecondConfirm", r, "若不同意，将无法使用本应用的服务。\n确定要退出应用吗？");
  engine::Button* sure = LabelledButton("btn_sure", confirm->transform(), {kButtonX, kButtonRowY}, kButtonSize, "退出应用");
  LabelledButton("btn_return", confirm->transform(), {-kButtonX, kButtonRowY}, kButtonSize, "返回");

  GameObject* tip = DialogPanel("SecondTip", r, "确定要退出应用吗？");
  engine::Button* sure2 = LabelledButton("btn_sure", tip->transform(), {kButtonX, kButtonRowY}, kButtonSize, "退出");
  LabelledButton("btn_return", tip->transform(), {-kButtonX, kButtonRowY}, kButtonSize, "返回");

  view->viewBase = base;
  view->viewProtocol = protocol;
  view->viewSecondConfirm = confirm;
  view->viewSecondTip = tip;
  // The agree button, not the refusing one, is given as the default selection.
  view->DefaultSelected = agree->gameObject();
  view->btnClose = close->gameObject();
  view->btnSure = sure->gameObject();
  view->btnSure2 = sure2->gameObject();
  view->CanContain = viewport;
  view->ContentTrans = contentRect;
  // The base page alone stays active. The other pages are later siblings, so once shown they are
  // drawn over it.
  protocol->SetActive(false);
  confirm->SetActive(false);
  tip->SetActive(false);
  return root;
}

}  // namespace

// Passes the builder functions themselves and builds nothing here. It has to run before a screen
// is requested by its path, and the path strings must match those the callers use.
void RegisterBootTemplates() {
  engine::Resources::Register("UI/ViewLoadingWembra", LoadingView);
  engine::Resources::Register(SViewSecondConfirmCore::kTemplatePath, ConfirmDialog);
  engine::Resources::Register("UI/ViewVersionUpdate", UpdateNotice);
  engine::Resources::Register("UI/PrivacyProtocolView", PrivacyView);
}
