// Materials: a shader name with named colour and float properties ("_Color", "_OffsetX"), read
// by the renderer when it draws. A material is a value shared by pointer: renderers that share one
// see every change; Renderer::material() gives a renderer an instance of its own.
//
//   auto m = std::make_shared<engine::Material>("Sprites/Scroll");
//   m->SetColor("_Color", engine::Color::White());
//   m->SetFloat("_OffsetX", 0.25f);
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string shaderName = "Sprites/Default");
  // A copy of another material's properties under the name "<name> (Instance)".
  static std::shared_ptr<Material> InstanceOf(const Material& original);

  std::string name;
  const std::string& shaderName() const { return shaderName_; }

  // Properties not set read as white (colours) and 0 (floats); Has* tells them apart.
  void SetColor(const std::string& property, Color value) { colors_[property] = value; }
  Color GetColor(const std::string& property) const;
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property) const;
  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void set_color(Color c) { SetColor("_Color", c); }
  // The main texture, "_MainTex" (null when none).
  std::shared_ptr<Texture2D> mainTexture;

 private:
  std::string shaderName_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
