#include <memory>

#include "assets_fixture.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/assets/mesh_renderer.h"
#include "engine/assets/sprite_renderer.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::SpriteRenderer;

namespace {

class RendererTest : public assets_test::AssetsFixture {};

TEST_F(RendererTest, MaterialPropertiesByName) {
  Material m("Sprites/Scroll");
  EXPECT_EQ(m.name, "Sprites/Scroll");
  EXPECT_FALSE(m.HasColor("_Color"));
  EXPECT_EQ(m.GetColor("_Color"), Color::White());
  EXPECT_EQ(m.GetFloat("_OffsetX"), 0.0f);
  m.SetColor("_Color", {0.5f, 0.25f, 1, 0.75f});
  m.SetFloat("_OffsetX", 0.3f);
  m.SetFloat("_OffsetY", -2);
  EXPECT_TRUE(m.HasColor("_Color"));
  EXPECT_EQ(m.color(), (Color{0.5f, 0.25f, 1, 0.75f}));
  EXPECT_EQ(m.GetFloat("_OffsetX"), 0.3f);
  EXPECT_EQ(m.GetFloat("_OffsetY"), -2.0f);
  EXPECT_FALSE(m.HasFloat("_Color"));  // colours and floats are separate namespaces
}

// Reading a renderer's material gives it an instance of its own: a change through one renderer
// reaches neither the shared material nor any other renderer, also for clones of a template.
TEST_F(RendererTest, EachRendererGetsItsOwnMaterialInstance) {
  auto shared = std::make_shared<Material>("Sprites/Scroll");
  shared->SetFloat("_OffsetX", 0.1f);
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<SpriteRenderer>();
  auto* rb = b->AddComponent<SpriteRenderer>();
  ra->set_sharedMaterial(shared);
  rb->set_sharedMaterial(shared);
  EXPECT_EQ(ra->sharedMaterial(), shared);
  EXPECT_FALSE(ra->hasOwnMaterial());

  ra->material()->SetFloat("_OffsetX", 0.7f);
  EXPECT_TRUE(ra->hasOwnMaterial());
  EXPECT_NE(ra->material(), shared);
  EXPECT_EQ(ra->material(), ra->material());  // one instance, made once
  EXPECT_EQ(ra->material()->name, "Sprites/Scroll (Instance)");
  EXPECT_EQ(shared->GetFloat("_OffsetX"), 0.1f);
  EXPECT_EQ(rb->material()->GetFloat("_OffsetX"), 0.1f);  // b's instance starts from the shared one
  rb->material()->SetColor("_Color", Color::Black());
  EXPECT_EQ(ra->material()->GetFloat("_OffsetX"), 0.7f);
  EXPECT_EQ(ra->material()->color(), Color::White());

  // A clone of an object whose renderer owns an instance starts from that instance's values but
  // makes an instance of its own on its first read.
  GameObject* c = engine::Instantiate(a);
  auto* rc = c->GetComponent<SpriteRenderer>();
  EXPECT_EQ(rc->sharedMaterial(), ra->material());
  rc->material()->SetFloat("_OffsetX", 0.9f);
  EXPECT_EQ(ra->material()->GetFloat("_OffsetX"), 0.7f);
  EXPECT_EQ(rc->material()->GetFloat("_OffsetX"), 0.9f);

  // No material given: the first read makes a default one.
  auto* rd = GameObject::Create("d")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(rd->sharedMaterial(), nullptr);
  ASSERT_NE(rd->material(), nullptr);
  // A new shared material drops the instance.
  rd->set_sharedMaterial(shared);
  EXPECT_FALSE(rd->hasOwnMaterial());
  EXPECT_EQ(rd->sharedMaterial(), shared);
}

TEST_F(RendererTest, SpriteRendererPlacesItsSpriteAroundThePivot) {
  auto tex = std::make_shared<engine::Texture2D>(200, 100);
  GameObject* go = GameObject::Create("icon");
  auto* r = go->AddComponent<SpriteRenderer>();
  EXPECT_TRUE(r->WorldCorners().empty());
  r->set_sprite(engine::Sprite::Create(tex, {0, 0, 200, 100}, {0.5f, 0.0f}, 100.0f));
  go->transform()->set_localPosition({10, 20, 5});
  go->transform()->set_localScale({2, 2, 2});
  std::vector<engine::Vector3> expected = {{8, 20, 5}, {8, 22, 5}, {12, 22, 5}, {12, 20, 5}};
  EXPECT_EQ(r->WorldCorners(), expected);

  // The sprite is settable on a clone without touching the original.
  auto other = engine::Sprite::Create(tex, {0, 0, 10, 10});
  auto* clone = engine::Instantiate(go)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(clone->sprite(), r->sprite());
  clone->set_sprite(other);
  EXPECT_NE(r->sprite(), other);
}

TEST_F(RendererTest, MeshRendererDrawsItsFiltersMesh) {
  GameObject* go = GameObject::Create("tile");
  auto* r = go->AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(r->mesh(), nullptr);
  EXPECT_TRUE(r->WorldVertices().empty());
  auto* f = go->AddComponent<engine::MeshFilter>();
  f->sharedMesh = engine::Mesh::Cube();
  EXPECT_EQ(f->sharedMesh->vertices.size(), 24u);
  EXPECT_EQ(f->sharedMesh->triangleCount(), 12);
  EXPECT_EQ(f->sharedMesh->boundsSize(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(f->sharedMesh->boundsCenter(), (engine::Vector3{0, 0, 0}));
  go->transform()->set_localPosition({0, 0, 10});
  go->transform()->set_localScale({4, 1, 10});
  auto world = r->WorldVertices();
  ASSERT_EQ(world.size(), 24u);
  for (auto v : world) {
    EXPECT_FLOAT_EQ(std::abs(v.x), 2.0f);
    EXPECT_FLOAT_EQ(std::abs(v.y), 0.5f);
    EXPECT_TRUE(v.z == 5.0f || v.z == 15.0f) << v.z;
  }
  // Every triangle is wound the same way, clockwise as seen from outside: the cross product of its
  // first two edges points away from the centre (the quad's toward -Z).
  auto facing = [](const engine::Mesh& m, int t) {
    engine::Vector3 a = m.vertices[m.triangles[3 * t]], b = m.vertices[m.triangles[3 * t + 1]],
                    c = m.vertices[m.triangles[3 * t + 2]];
    return std::make_pair(engine::Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f);
  };
  for (int t = 0; t < f->sharedMesh->triangleCount(); ++t) {
    auto [n, centre] = facing(*f->sharedMesh, t);
    EXPECT_GT(engine::Vector3::Dot(n, centre), 0.0f) << "triangle " << t;
  }
  auto quad = engine::Mesh::Quad();
  for (int t = 0; t < quad->triangleCount(); ++t) EXPECT_LT(facing(*quad, t).first.z, 0.0f) << "quad triangle " << t;

  engine::Mesh bad;
  bad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_THROW(bad.SetTriangles({0, 1}), std::invalid_argument);
  EXPECT_THROW(bad.SetTriangles({0, 1, 3}), std::invalid_argument);
  EXPECT_THROW(bad.SetTriangles({0, -1, 2}), std::invalid_argument);
  EXPECT_TRUE(bad.triangles.empty());
}

}  // namespace
