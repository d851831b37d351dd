#include <optional>
#include <string>
#include <vector>

#include "engine/assets/audio_source.h"
#include "engine/assets/qr_code_encoder.h"
#include "engine/assets/skeleton_animation.h"
#include "engine/assets/sprite_renderer.h"
#include "engine/assets/video_player.h"
#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "engine/script/ui_bindings/asset_values.h"
#include "engine/script/ui_bindings/binding_helpers.h"
#include "engine/script/ui_bindings/ui_bindings.h"

namespace engine {

namespace {

using ui_script::Self;
using SpriteP = std::shared_ptr<Sprite>;
using TextureP = std::shared_ptr<Texture2D>;
using MaterialP = std::shared_ptr<Material>;
using ClipP = std::shared_ptr<AudioClip>;
using BundleP = std::shared_ptr<AssetBundle>;
using TextAssetP = std::shared_ptr<TextAsset>;

// The object of a value handle; nil has none.
template <class T>
T& Held(const std::shared_ptr<T>& p) {
  if (!p) throw std::invalid_argument("the asset is nil");
  return *p;
}

// An empty script handler clears the player's (an empty callback wrapped would still be "set").
VideoPlayer::EventHandler Handler(const VideoPlayerEventHandler& h) {
  return h ? VideoPlayer::EventHandler(h) : nullptr;
}

std::vector<ScriptValue> Texts(const std::vector<std::string>& texts) {
  return std::vector<ScriptValue>(texts.begin(), texts.end());
}

void RegisterTextures(lua_State* L) {
  ValueTypeBuilder<TextureP>(L, "Texture2D")
      .Property("width", [](TextureP t) { return Held(t).width(); })
      .Property("height", [](TextureP t) { return Held(t).height(); })
      .Property("name", [](TextureP t) { return Held(t).name; }, [](TextureP t, std::string n) { Held(t).name = std::move(n); })
      .Method("GetPixel", [](TextureP t, int x, int y) { return Held(t).GetPixel(x, y); })
      .Method("SetPixel", [](TextureP t, int x, int y, Color c) { Held(t).SetPixel(x, y, c); })
      .Method("LoadRawTextureData", [](TextureP t, std::vector<uint8_t> bytes) { Held(t).LoadRawTextureData(bytes); })
      .Method("Apply", [](TextureP t, std::optional<bool> mipmaps) { Held(t).Apply(mipmaps.value_or(true)); });
  ValueTypeBuilder<SpriteP>(L, "Sprite")
      .Property("name", [](SpriteP s) { return Held(s).name; }, [](SpriteP s, std::string n) { Held(s).name = std::move(n); })
      .Property("texture", [](SpriteP s) { return Held(s).texture(); })
      .Property("rect", [](SpriteP s) { return Held(s).rect(); })
      .Property("pivot", [](SpriteP s) { return Held(s).pivot(); })
      .Property("pixelsPerUnit", [](SpriteP s) { return Held(s).pixelsPerUnit(); });
  ValueTypeBuilder<MaterialP>(L, "Material")
      .Property("shaderName", [](MaterialP m) { return Held(m).shaderName(); })
      .Property("color", [](MaterialP m) { return Held(m).color(); }, [](MaterialP m, Color c) { Held(m).set_color(c); })
      .Method("SetColor", [](MaterialP m, std::string p, Color c) { Held(m).SetColor(p, c); })
      .Method("GetColor", [](MaterialP m, std::string p) { return Held(m).GetColor(p); })
      .Method("HasColor", [](MaterialP m, std::string p) { return Held(m).HasColor(p); })
      .Method("SetFloat", [](MaterialP m, std::string p, float v) { Held(m).SetFloat(p, v); })
      .Method("GetFloat", [](MaterialP m, std::string p) { return Held(m).GetFloat(p); })
      .Method("HasFloat", [](MaterialP m, std::string p) { return Held(m).HasFloat(p); });
}

void RegisterAssetStatics(TypeRegistry& types) {
  struct SpriteStatics {};
  types.Add<SpriteStatics>("Sprite")
      .Static("Create", [](TextureP t, std::optional<Rect> rect, std::optional<Vector2> pivot,
                           std::optional<float> pixelsPerUnit) {
        if (!t) throw std::invalid_argument("Sprite.Create needs a texture");
        if (!rect) return Sprite::Create(t);
        return Sprite::Create(t, *rect, pivot.value_or(Vector2{0.5f, 0.5f}), pixelsPerUnit.value_or(100.0f));
      });
  struct TextureStatics {};
  types.Add<TextureStatics>("Texture2D").Static("New", [](int width, int height) {
    return std::make_shared<Texture2D>(width, height);
  });
  struct MaterialStatics {};
  types.Add<MaterialStatics>("Material").Static("New", [](std::optional<std::string> shader) {
    return std::make_shared<Material>(shader.value_or("Sprites/Default"));
  });
  struct QRCodes {};
  types.Add<QRCodes>("QRCodeEncoder")
      // Straight into a new texture, as the logic shows the code on a raw image.
      .Static("EncodeToTexture",
              [](std::string content, int width, int height, std::optional<int> margin) {
                auto pixels = QRCodeEncoder::Encode(content, width, height, margin.value_or(0));
                auto tex = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, false);
                tex->SetPixels32(pixels);
                tex->Apply();
                return tex;
              })
      .Static("ModuleCount", [](std::string content) { return QRCodeEncoder::ModuleCount(content); });
}

void RegisterClipsAndBundles(lua_State* L) {
  ValueTypeBuilder<ClipP>(L, "AudioClip")
      .Property("name", [](ClipP c) { return Held(c).name; })
      .Property("length", [](ClipP c) { return Held(c).length(); })
      .Property("samples", [](ClipP c) { return Held(c).samples(); })
      .Property("frequency", [](ClipP c) { return Held(c).frequency(); })
      .Property("channels", [](ClipP c) { return Held(c).channels(); });
  ValueTypeBuilder<TextAssetP>(L, "TextAsset")
      .Property("name", [](TextAssetP a) { return Held(a).name(); })
      .Property("text", [](TextAssetP a) { return std::string(Held(a).text()); })
      .Property("bytes", [](TextAssetP a) { return Held(a).copyBytes(); });
  ValueTypeBuilder<BundleP>(L, "AssetBundle")
      .Property("name", [](BundleP b) { return Held(b).name(); })
      .Property("isLoaded", [](BundleP b) { return Held(b).isLoaded(); })
      .Method("GetAllAssetNames", [](BundleP b) { return Texts(Held(b).GetAllAssetNames()); })
      .Method("Contains", [](BundleP b, std::string name) { return Held(b).Contains(name); })
      .Method("LoadAsset", [](BundleP b, std::string name) { return Held(b).LoadAsset(name); })
      .Method("Unload", [](BundleP b, bool all) { Held(b).Unload(all); });
}

void RegisterAssetComponents(TypeRegistry& types) {
  types.Add<Renderer, Component>("Renderer")
      .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
      .Property("material", [](Renderer* r) { return Self(r).material(); }, &Renderer::set_material)
      .Field("sortingOrder", &Renderer::sortingOrder);
  types.Add<SpriteRenderer, Renderer>("SpriteRenderer")
      .Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::set_sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
  types.Add<AudioSource, Component>("AudioSource")
      .Property("clip", &AudioSource::clip, &AudioSource::set_clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("Stop", &AudioSource::Stop)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("time", &AudioSource::time, &AudioSource::set_time);
  types.Add<VideoPlayer, Component>("VideoPlayer")
      .Field("url", &VideoPlayer::url)
      .Field("length", &VideoPlayer::length)
      .Field("isLooping", &VideoPlayer::isLooping)
      // The handlers go through the video event convertors; the player reaches the script as the
      // component that raised the event.
      .Property("prepareCompleted", [](VideoPlayer*) { return VideoPlayerEventHandler(); },
                [](VideoPlayer* v, VideoPlayerEventHandler h) { Self(v).prepareCompleted = Handler(h); })
      .Property("started", [](VideoPlayer*) { return VideoPlayerEventHandler(); },
                [](VideoPlayer* v, VideoPlayerEventHandler h) { Self(v).started = Handler(h); })
      .Property("loopPointReached", [](VideoPlayer*) { return VideoPlayerEventHandler(); },
                [](VideoPlayer* v, VideoPlayerEventHandler h) { Self(v).loopPointReached = Handler(h); })
      .Property("errorReceived", [](VideoPlayer*) { return VideoPlayerErrorEventHandler(); },
                [](VideoPlayer* v, VideoPlayerErrorEventHandler h) {
                  Self(v).errorReceived = h ? VideoPlayer::ErrorEventHandler(h) : nullptr;
                })
      .Method("Prepare", &VideoPlayer::Prepare)
      .Method("Play", &VideoPlayer::Play)
      .Method("Pause", &VideoPlayer::Pause)
      .Method("Stop", &VideoPlayer::Stop)
      .Property("isPrepared", &VideoPlayer::isPrepared)
      .Property("isPlaying", &VideoPlayer::isPlaying)
      .Property("time", &VideoPlayer::time);
  types.Add<SkeletonAnimation, Component>("SkeletonAnimation")
      .Property("AnimationName", [](SkeletonAnimation* s) { return Self(s).AnimationName(); },
                [](SkeletonAnimation* s, std::string n) { Self(s).set_AnimationName(n); })
      .Field("loop", &SkeletonAnimation::loop)
      .Field("timeScale", &SkeletonAnimation::timeScale);
}

void RegisterAssetComponentNames() {
  ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
  ComponentTypes::Register<AudioSource>("AudioSource");
  ComponentTypes::Register<VideoPlayer>("VideoPlayer");
  ComponentTypes::Register<SkeletonAnimation>("SkeletonAnimation");
}

}  // namespace

void RegisterAssetTypes(AppDomain& domain) {
  RegisterAssetComponentNames();
  RegisterTextures(domain.state());
  RegisterClipsAndBundles(domain.state());
  RegisterAssetStatics(domain.types());
  RegisterAssetComponents(domain.types());
}

}  // namespace engine
