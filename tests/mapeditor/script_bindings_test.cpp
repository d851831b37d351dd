// The editor's registrations driven from the interpreter: the records and the store as the logic
// sees them, and the editor's scene reached and worked through its components' handles.
#include <memory>

#include "editor_fixture.h"
#include "engine/script/script_exception.h"
#include "engine/script/ui_bindings/ui_bindings.h"
#include "mapeditor/script_bindings.h"
#include "tests/support/script_domain.h"

namespace {

// Drives the map records, the store and the live editor scene from Lua chunks, and compares what
// the script reports with the C++ objects behind it. A fresh script domain is created on top of
// the editor fixture's engine, and its types are registered before any chunk runs. Globals set in
// one chunk stay visible to later ones, so a test builds its state in steps; names marked local
// end with their chunk.
class EditorScriptTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    script = std::make_unique<test_support::ScriptDomain>();
    engine::AppDomain& domain = script->domain();
    engine::RegisterAssetTypes(domain);
    engine::RegisterTweenTypes(domain);
    engine::RegisterUiTypes(domain);
    RegisterMapEditorTypes(domain);
  }
  void TearDown() override {
    // The domain goes first, while the engine behind its handles is still up; left to the member's
    // destructor, it would outlive the engine's teardown.
    script.reset();
    EditorTest::TearDown();
  }
  void Run(const std::string& code) { script->Run(code); }
  // Results come back as text in Lua's own number format: a whole float keeps its point, so a time
  // reads "2.0" while a count reads "2".
  std::string Eval(const std::string& expr) { return script->Eval(expr); }

  std::unique_ptr<test_support::ScriptDomain> script;
};

TEST_F(EditorScriptTest, TheLogicBuildsASongMapThatTheStoreKeeps) {
  // Elements are ordered by time, not by insertion: the coins at 2 land at index 0 before the
  // action at 3.5. The second action at 3.5 replaces the first, which leaves two elements and
  // ActionId 6.
  Run(R"(
    song = AudioClipTrackInfo.New()
    song.name = 'theme'
    song.time = 90
    local coins = ElementGoldInfo.New(2)
    coins:AddPos({x = -120, y = 45, z = 0})
    song:AddElement(ElementInfo.New(1, 3.5, ElementActionInfo.New(3.5, 4):ToJson()))
    song:AddElement(ElementInfo.New(2, 2, coins:ToJson()))
    song:AddElement(ElementInfo.New(1, 3.5, ElementActionInfo.New(3.5, 6):ToJson()))
    kept = ImitateDataToolkit.LoadPlayerDataByJSON('theme')
  )");
  EXPECT_EQ(Eval("song.count"), "2");
  EXPECT_EQ(Eval("song:TryGetElement(3.5)"), "1");
  EXPECT_EQ(Eval("song:TryGetElement(7)"), "-1");
  EXPECT_EQ(Eval("song:GetElement(0).timeNode"), "2.0");
  EXPECT_EQ(Eval("ElementActionInfo.FromJson(song:GetElement(1).data).ActionId"), "6");
  // Every added element reached the store: what it keeps is the map as it stands.
  EXPECT_EQ(Eval("kept:ToJson() == song:ToJson()"), "true");
  EXPECT_EQ(Eval("kept:ToJson()"),
            R"({"name":"theme","time":90,"listData":[{"type":2,"timeNode":2,"data":"{\"TimeNode\":2,\"listPos\":[{\"x\":-120,\"y\":45,\"z\":0}]}"},)"
            R"({"type":1,"timeNode":3.5,"data":"{\"TimeNode\":3.5,\"ActionId\":6}"}]})");
  // A hundred panel units make one preview unit, so -120 and 45 become -1.2 and 0.45; six digits
  // hide the float's rounding error.
  Run("p = Position.ToVector3(ElementGoldInfo.FromJson(kept:GetElement(0).data):GetPos(0))");
  EXPECT_EQ(Eval("string.format('%.6g %.6g %g', p.x, p.y, p.z)"), "-1.2 0.45 0");
  EXPECT_EQ(Eval("ElementInfo.MarkerName(0.53)"), "53");

  // The 2 is no list index, as the two elements sit at 0 and 1. It matches the coin group, so the
  // action at 3.5 is the one left.
  Run("song:DeleteElement(2)");
  EXPECT_EQ(Eval("song.count"), "1");
  Run("ImitateDataToolkit.DeleteFile('theme')");
  EXPECT_EQ(Eval("ImitateDataToolkit.LoadPlayerDataByJSON('theme') == nil"), "true");

  struct Bad {
    const char* code;
  };
  // With one element left, index 1 is just past the end. The other cases are a negative index, a
  // JSON root that is no object, a NaN time and a plain table in place of a record.
  for (const Bad& b : {Bad{"song:GetElement(1)"}, Bad{"song:GetElement(-1)"}, Bad{"AudioClipTrackInfo.FromJson('[1]')"},
                       Bad{"song:AddElement(ElementInfo.New(1, 0/0, ''))"}, Bad{"song:AddElement({type = 1})"}}) {
    SCOPED_TRACE(b.code);
    EXPECT_THROW(Run(b.code), engine::ScriptException);
  }
  EXPECT_EQ(Eval("song.count"), "1");
}

TEST_F(EditorScriptTest, TheLogicWorksTheEditorThroughItsComponents) {
  ViewAudioTrack* screen = Editor(SilentSong("track", 10));
  Run(R"(
    screen = GameObject.Find('ViewAudioTrack'):GetComponent('ViewAudioTrack')
    preview = screen.trackMap
    screen.trackClickListener.actionClickTrack(0.25)
    screen:OnClickBtn_Edit()
    screen:OnClickBtn_Edit_Action()
    screen:OnClickBtn_Edit_Save()
  )");
  // A quarter of the 10 s song.
  EXPECT_EQ(Eval("screen.process_track_time"), "2.5");
  EXPECT_EQ(Eval("screen.Type"), "-1");
  ASSERT_EQ(screen->clipdata.listData.size(), 1u);
  EXPECT_EQ(screen->clipdata.listData[0].type, 1);
  EXPECT_EQ(Eval("screen.clipdata:GetElement(0).timeNode"), "2.5");
  EXPECT_EQ(Eval("screen.config.clipMusic.name"), "track");
  EXPECT_EQ(Eval("screen.config.mode"), "0");

  // The preview plays on frame time from the script's button, and a map assigned from the script
  // replaces the screen's.
  Run("preview:OnClickBtn_Play()");
  EXPECT_EQ(Eval("preview.isPlaying"), "true");
  // The frame that Editor stepped before the button was pressed does not count towards fTimer.
  engine::Engine::Step(0.5f);
  EXPECT_EQ(Eval("preview.fTimer"), "0.5");
  Run("local m = AudioClipTrackInfo.New(); m.name = 'other'; m.time = 3; screen.clipdata = m; preview:ResetScene()");
  EXPECT_EQ(screen->clipdata.name, "other");
  EXPECT_TRUE(screen->clipdata.listData.empty());
  EXPECT_EQ(Eval("preview.isPlaying"), "false");

  for (const char* name : {"ImitateGlobe", "ImitateMap", "ViewAudioTrack", "AudioSpectrumUGUI", "AudioTrackClickListener",
                           "TrackItemClickListener", "ElementNode"}) {
    SCOPED_TRACE(name);
    // A class missing from the registrations fails here by its name, which the trace shows.
    Run(std::string("__c = GameObject.Create('Host'):AddComponent('") + name + "')");
    EXPECT_EQ(Eval("__c ~= nil and __c.gameObject.name"), "Host");
  }
  EXPECT_THROW(Run("screen.config.mode = 2"), engine::ScriptException);
}

}  // namespace
