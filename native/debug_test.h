// A keyboard-driven fake pose source for running the game without a camera. Placed in the boot
// scene, it presets the resource type, channel and user id before start-up reads the rest of the
// configuration, and while IsDebug is on it builds up to three fake pose records every frame:
// player A moves with the arrow keys, player B with W, A and D, and player C mirrors A's keys.
// The game logic reads the records through Ins.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "native/vo_vel_meta_data.h"

class DebugTest : public engine::Component {
 public:
  int loadState = 0;          // becomes AppConfig::ResouceType
  std::string userID = "";    // becomes AppConfig::UserID
  int channel = 1033;         // becomes AppConfig::CHANNEL_CODE
  int channelGMCount = 10;
  std::string channelGMKey = "G";

  // The component, set when it is created; none once it is destroyed.
  static engine::Ref<DebugTest> Ins;

  bool IsDebug = false;  // records are built only while true
  bool IsSkip = false;

  bool fillA = false;
  int aID = 1;
  float aBox = 0.2f;  // horizontal centre of A, 0..1
 protected:
  int aJump = 0;  // key state of A (and of C) in the current frame
  int aMove = 0;

 public:
  bool fillB = false;
  int bID = 2;
  float bBox = 0.8f;  // horizontal centre of B

 protected:
  int bJump = 0;
  int bMove = 0;

 public:
  bool fillC = false;
  bool FillBone = false;  // C's w values are 1 (else 0)
  // The records of the last built frame; null for a player not built. A record handed out is
  // never changed afterwards: each frame makes new ones.
  std::shared_ptr<VoVelMetaData> dataA;
  std::shared_ptr<VoVelMetaData> dataB;
  std::shared_ptr<VoVelMetaData> dataC;
  float gap = 0;  // added to every x of A

  // Builds the records now from the keys that went down in this frame, as each frame does.
  void GetGata();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};
