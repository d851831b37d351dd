/*
 * Exposes the effect widgets to scripts. RegisterWidgetEffectTypes is the single entry point: it
 * first registers each class by name with the engine's component types, then describes the members
 * scripts may use in the domain's type registry. Plain fields and methods are bound directly,
 * while small lambdas convert or check what scripts cannot pass as it is, such as eases, images
 * and arrays.
 */
#include "widgets/script_bindings_effects.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "widgets/line_drawer.h"
#include "widgets/s_bg_parallax.h"
#include "widgets/s_effect.h"
#include "widgets/s_effect_countdown_circle.h"
#include "widgets/s_fengche.h"
#include "widgets/s_glimtra_eff.h"
#include "widgets/s_item_effect.h"
#include "widgets/s_sprite_offset.h"

using engine::Component;
using engine::Ease;
using engine::ScriptValue;
using engine::TypeRegistry;

namespace {

// Guards the lambdas below against a null component pointer before they reach a member.
// ThrowDestroyed must not return, because the dereference follows it.
template <class T>
T& Self(T* self) {
  if (!self) engine::script_detail::ThrowDestroyed();
  return *self;
}

// A script sequence of whole numbers.
std::vector<int> ToInts(const std::optional<std::vector<ScriptValue>>& values) {
  std::vector<int> out;
  // An absent array counts as an empty one, so a script may call Show without effects.
  if (!values) return out;
  for (const ScriptValue& v : *values) {
    if (auto* i = std::get_if<int64_t>(&v)) {
      // Numbers may arrive as integers or as doubles. A double passes only when it is whole and
      // its magnitude is below 2^31, which keeps the cast to int defined: 3.0 becomes 3, while
      // 2.5, NaN and infinity throw.
      out.push_back(static_cast<int>(*i));
    } else if (auto* d = std::get_if<double>(&v); d && std::trunc(*d) == *d && std::fabs(*d) < 2147483648.0) {
      out.push_back(static_cast<int>(*d));
    } else {
      throw std::invalid_argument("an array of whole numbers was expected");
    }
  }
  return out;
}

Ease ToEase(int v) {
  // The upper bound is the enumerator InOutBack, so an ease placed after it in the enum would be
  // refused until this test changes.
  if (v < 0 || v > static_cast<int>(Ease::InOutBack)) throw std::invalid_argument("no ease has the number " + std::to_string(v));
  return static_cast<Ease>(v);
}

void RegisterLineDrawer(TypeRegistry& types) {
  // Scripts get the number of points through a getter alone; the points themselves change through
  // AddPointer and Clear.
  types.Add<LineDrawer, Component>("LineDrawer")
      .Method("AddPointer", &LineDrawer::AddPointer)
      .Method("Clear", &LineDrawer::Clear)
      .Method("ReDraw", &LineDrawer::ReDraw)
      .Method("RotateVector2", &LineDrawer::RotateVector2)
      .Property("pointerCount", [](LineDrawer* d) { return static_cast<int>(Self(d).pointer.size()); });
}

void RegisterTimedEffects(TypeRegistry& types) {
  // The component reads useTime in its Start, so a script has to set it before then.
  types.Add<SEffect, Component>("SEffect").Field("useTime", &SEffect::useTime);

  // The image reaches the script as a component handle (the UI types are not registered).
  types.Add<SEffectCountdownCircle, Component>("SEffectCountdownCircle")
      .Field("UseTime", &SEffectCountdownCircle::UseTime)
      .Property(
          "LinkImg", [](SEffectCountdownCircle* c) -> Component* { return Self(c).LinkImg.get(); },
          [](SEffectCountdownCircle* c, Component* image) {
            auto* img = dynamic_cast<engine::Image*>(image);
            // A null image passes and clears the reference; only a component that is not an Image
            // is refused, and LinkImg then keeps its old value.
            if (image && !img) throw std::invalid_argument("LinkImg takes an Image");
            Self(c).LinkImg = img;
          })
      .Method("SetUseTime", &SEffectCountdownCircle::SetUseTime);

  // Show goes through a lambda because its array arrives as optional script values, which ToInts
  // converts before the widget is touched; a bad element therefore changes nothing.
  types.Add<SItemEffect, Component>("SItemEffect")
      .Field("effectLight", &SItemEffect::effectLight)
      .Method("Show",
              [](SItemEffect* fx, bool big, int side, std::optional<std::vector<ScriptValue>> array) {
                Self(fx).Show(big, side, ToInts(array));
              })
      .Method("Hide", &SItemEffect::Hide);
}

void RegisterMotionEffects(TypeRegistry& types) {
  // Eases cross as their enum numbers, checked on the way in by ToEase. The swings read these
  // fields when they begin, so a change made while swinging shows at the next enabling.
  types.Add<SGlimtraEff, Component>("SGlimtraEff")
      .Field("isMove", &SGlimtraEff::isMove)
      .Field("offsetMove", &SGlimtraEff::offsetMove)
      .Property(
          "easeMove", [](SGlimtraEff* g) { return static_cast<int>(Self(g).easeMove); },
          [](SGlimtraEff* g, int e) { Self(g).easeMove = ToEase(e); })
      .Field("isScale", &SGlimtraEff::isScale)
      .Field("offsetScale", &SGlimtraEff::offsetScale)
      .Property(
          "easeScale", [](SGlimtraEff* g) { return static_cast<int>(Self(g).easeScale); },
          [](SGlimtraEff* g, int e) { Self(g).easeScale = ToEase(e); })
      .Field("MinUseTime", &SGlimtraEff::MinUseTime)
      .Field("MaxUseTime", &SGlimtraEff::MaxUseTime);

  types.Add<SBgParallax, Component>("SBgParallax")
      .Field("MovementScale", &SBgParallax::MovementScale)
      .Field("Player", &SBgParallax::Player)
      .Field("DefaultParentPos", &SBgParallax::DefaultParentPos)
      .Field("Rate", &SBgParallax::Rate)
      .Field("IsAddDefault", &SBgParallax::IsAddDefault);

  types.Add<SFengche, Component>("SFengche")
      .Field("Fengche", &SFengche::Fengche)
      .Field("RotationStep", &SFengche::RotationStep);

  // The colour is copied to the material once, in Start, so setting it later does not recolour the
  // sprite; fOffsetSpeed is read every frame.
  types.Add<SSpriteOffset, Component>("SSpriteOffset")
      .Field("fOffsetSpeed", &SSpriteOffset::fOffsetSpeed)
      .Field("color", &SSpriteOffset::color);
}

// These names repeat the ones given to the type registry above; keep the two lists in step when
// adding or renaming a widget.
void RegisterComponentTypes() {
  engine::ComponentTypes::Register<LineDrawer>("LineDrawer");
  engine::ComponentTypes::Register<SEffect>("SEffect");
  engine::ComponentTypes::Register<SEffectCountdownCircle>("SEffectCountdownCircle");
  engine::ComponentTypes::Register<SItemEffect>("SItemEffect");
  engine::ComponentTypes::Register<SGlimtraEff>("SGlimtraEff");
  engine::ComponentTypes::Register<SBgParallax>("SBgParallax");
  engine::ComponentTypes::Register<SFengche>("SFengche");
  engine::ComponentTypes::Register<SSpriteOffset>("SSpriteOffset");
}

}  // namespace

void RegisterWidgetEffectTypes(engine::AppDomain& domain) {
  RegisterComponentTypes();
  RegisterLineDrawer(domain.types());
  RegisterTimedEffects(domain.types());
  RegisterMotionEffects(domain.types());
}
