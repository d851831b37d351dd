#include "native/debug_test.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "foundation/app_config.h"

engine::Ref<DebugTest> DebugTest::Ins;

namespace {

constexpr size_t kSlots = 15;     // joints filled per player
constexpr size_t kZwLength = 16;  // z and w carry one value more than the joints

using SlotValues = std::array<float, kSlots>;

// The fixed skeleton: joint ids, the x offsets of A and B from their centre, the x of C and the y
// shared by all three.
constexpr std::array<int32_t, kSlots> kJointIds = {0, 22, 10, 27, 28, 52, 30, 31, 82, 32, 33, 34, 36, 37, 38};
constexpr SlotValues kOffsetX = {0,     0,     0,     -0.03f, -0.06f, -0.09f, 0.03f, 0.06f,
                                 0.09f, -0.03f, -0.04f, -0.05f, 0.03f,  0.04f,  0.05f};
constexpr SlotValues kXOfC = {0.5f,  0.5f,  0.5f,  0.47f, 0.44f, 0.41f, 0.53f, 0.56f,
                              0.59f, 0.47f, 0.46f, 0.45f, 0.53f, 0.54f, 0.55f};
constexpr SlotValues kY = {0.4f, 0.5f, 0.52f, 0.51f, 0.55f, 0.6f, 0.51f, 0.55f,
                           0.6f, 0.39f, 0.35f, 0.3f, 0.39f, 0.35f, 0.3f};

struct MoveKeys {
  int jump, left, right;
};
constexpr MoveKeys kArrows = {engine::KeyCode::UpArrow, engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow};
constexpr MoveKeys kWad = {engine::KeyCode::W, engine::KeyCode::A, engine::KeyCode::D};

// Jump 1 when the jump key went down; move 1 for left, 2 for right (right wins when both did).
void ReadKeys(const MoveKeys& keys, int& jump, int& move) {
  jump = 0;
  move = 0;
  if (engine::Input::GetKeyDown(keys.jump)) jump = 1;
  if (engine::Input::GetKeyDown(keys.left)) move = 1;
  if (engine::Input::GetKeyDown(keys.right)) move = 2;
}

template <class T, size_t N>
VelArray<T> ArrayOf(const std::array<T, N>& values) {
  return std::make_shared<std::vector<T>>(values.begin(), values.end());
}

// One fake person: the key state as actions 4 (jump) and 5 (move), the two boxes, and the joints.
std::shared_ptr<VoVelMetaData> MakeRecord(int playerId, int jump, int move, std::array<float, 4> face,
                                          std::array<float, 4> body, const SlotValues& x, float w) {
  auto d = std::make_shared<VoVelMetaData>();
  d->isNull = false;
  d->bindId = -1;
  d->playerId = playerId;
  d->actionResult = ArrayOf(std::array<int32_t, 6>{0, 0, 0, 0, jump, move});
  d->faceBbox = ArrayOf(face);
  d->objectBbox = ArrayOf(body);
  d->index = ArrayOf(kJointIds);
  d->x = ArrayOf(x);
  d->y = ArrayOf(kY);
  d->z = MakeVelArray<float>(kZwLength, 0.0f);
  d->w = MakeVelArray<float>(kZwLength, w);
  return d;
}

// A or B: boxes and joints around the horizontal centre `box`, every x moved by `shift`.
std::shared_ptr<VoVelMetaData> MakeCentredRecord(int playerId, int jump, int move, float box, float shift) {
  SlotValues x{};
  for (size_t i = 0; i < kSlots; ++i) x[i] = box + kOffsetX[i] + shift;
  return MakeRecord(playerId, jump, move, {box - 0.05f, box + 0.05f, 0.55f, 0.45f},
                    {box - 0.1f, box + 0.1f, 0.7f, 0.3f}, x, 1.0f);
}

}  // namespace

void DebugTest::Awake() {
  Ins = this;
  AppConfig::ResouceType = loadState;
  AppConfig::CHANNEL_CODE = channel;
  AppConfig::UserID = userID;
}

void DebugTest::Start() { engine::DontDestroyOnLoad(gameObject()); }

void DebugTest::Update() { GetGata(); }

void DebugTest::GetGata() {
  if (!IsDebug) return;
  dataA = nullptr;
  dataB = nullptr;
  dataC = nullptr;
  if (fillA) {
    ReadKeys(kArrows, aJump, aMove);
    dataA = MakeCentredRecord(aID, aJump, aMove, aBox, gap);
  }
  if (fillB) {
    ReadKeys(kWad, bJump, bMove);
    dataB = MakeCentredRecord(bID, bJump, bMove, bBox, 0.0f);
  }
  if (fillC) {
    ReadKeys(kArrows, aJump, aMove);
    dataC = MakeRecord(3, aJump, aMove, {0.45f, 0.55f, 0.55f, 0.45f}, {0.4f, 0.6f, 0.7f, 0.3f}, kXOfC,
                       FillBone ? 1.0f : 0.0f);
  }
}
