#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "foundation/data_manager.h"
#include "foundation/json_text.h"
#include "foundation/protocol_form.h"
#include "foundation/sub_manager_core.h"
#include "tests/support/engine_test.h"

using engine::Console;

namespace qv_managers {

// A manager whose Init must see the manager's own fields already set.
class SampleManager : public SubManagerCore<SampleManager> {
 public:
  std::vector<std::string> seen;

 protected:
  void Init() override { seen.push_back("init saw " + std::to_string(initialised)); }

 private:
  friend class SubManagerCore<SampleManager>;
  SampleManager() = default;
  int initialised = 42;
};

}  // namespace qv_managers

namespace {

TEST(SubManagerCore, MakesOneManagerRunsInitAndLogsItsName) {
  using qv_managers::SampleManager;
  test_support::FreshEngine();  // drops a manager an earlier test made
  Console::Capture cap;
  SampleManager& first = SampleManager::Instance();
  SampleManager& again = SampleManager::Instance();
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"init saw 42"}));
  EXPECT_EQ(cap.lines(), (std::vector<engine::ConsoleLine>{{engine::LogType::Log, "SampleManager"}}));
}

TEST(SubManagerCore, DataManagerLogsItsName) {
  test_support::FreshEngine();
  Console::Capture cap;
  DataManager::Instance();
  DataManager::Instance();
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"DataManager"}));
}

class DataManagerTest : public test_support::EngineTest {
 protected:
  DataManager& dm() { return DataManager::Instance(); }
};

TEST_F(DataManagerTest, ConfigurationTablesByTableAndRowId) {
  EXPECT_THROW(dm().GetForm(1), std::out_of_range);  // before any configuration
  dm().UpdateConfig(R"({"1": {"10": [1, "a", {"k": true}], "-3": []}, "2": {}})", R"({"7": "I"})");
  const DataManager::Table& t = *dm().GetForm(1);
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(t.at(10).size(), 3u);
  EXPECT_EQ(t.at(10)[0], 1);
  EXPECT_EQ(t.at(10)[1], "a");
  EXPECT_EQ(t.at(10)[2].dump(), R"({"k":true})");
  EXPECT_TRUE(t.at(-3).empty());
  EXPECT_TRUE(dm().GetForm(2)->empty());
  EXPECT_THROW(dm().GetForm(3), std::out_of_range);
  EXPECT_EQ(ProtocolForm::DicRaw->at(7), "I");

  // A second configuration replaces the tables as a whole.
  dm().UpdateConfig(R"({"3": {"1": [0]}})", "{}");
  EXPECT_THROW(dm().GetForm(1), std::out_of_range);
  EXPECT_EQ(dm().GetForm(3)->at(1)[0], 0);
}

TEST_F(DataManagerTest, BadJsonFailsAndKeepsWhatWasReplacedBefore) {
  dm().UpdateConfig(R"({"1": {"1": [1]}})", R"({"5": "B"})");
  struct Case {
    const char* config;
    const char* protocol;
    bool configReplaced;
  };
  const std::vector<Case> cases = {
      {"not json", "{}", false},
      {"[1]", "{}", false},
      {R"({"x": {}})", "{}", false},
      {R"({"1": {"2.5": [1]}})", "{}", false},
      {R"({"1": {"+-2": [1]}})", "{}", false},  // two signs
      {R"({"1": {"+": [1]}})", "{}", false},
      {R"({"1": {"99999999999": [1]}})", "{}", false},
      {R"({"1": {"2": 3}})", "{}", false},
      {R"({"1": []})", "{}", false},
      {R"({"9": {}})", R"({"6": 6})", true},
      {R"({"9": {}})", R"({"six": "I"})", true},
      {R"({"9": {}})", "[", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " / " + c.protocol);
    dm().UpdateConfig(R"({"1": {"1": [1]}})", R"({"5": "B"})");
    EXPECT_ANY_THROW(dm().UpdateConfig(c.config, c.protocol));
    EXPECT_EQ(ProtocolForm::DicRaw->size(), 1u);
    EXPECT_EQ(ProtocolForm::DicRaw->at(5), "B");
    if (c.configReplaced) {
      EXPECT_NO_THROW(dm().GetForm(9));
      EXPECT_THROW(dm().GetForm(1), std::out_of_range);
    } else {
      EXPECT_NO_THROW(dm().GetForm(1));
    }
  }
}

TEST_F(DataManagerTest, LocalisationTablesByName) {
  EXPECT_FALSE(dm().HasLocalized("en"));
  EXPECT_EQ(dm().GetLocalized("en"), nullptr);
  dm().DelLocalized("en");  // nothing to remove

  dm().UpdateLocalized("en", R"({"1": "Start", "2": "Quit"})");
  dm().UpdateLocalized("zh", R"({"1": "开始"})");
  ASSERT_TRUE(dm().HasLocalized("en"));
  EXPECT_EQ(*dm().GetLocalized("en"), (DataManager::LocalizedTable{{1, "Start"}, {2, "Quit"}}));

  dm().UpdateLocalized("en", R"({"3": "Back"})");
  EXPECT_EQ(*dm().GetLocalized("en"), (DataManager::LocalizedTable{{3, "Back"}}));

  EXPECT_ANY_THROW(dm().UpdateLocalized("en", R"({"4": 4})"));
  EXPECT_ANY_THROW(dm().UpdateLocalized("fr", R"(["x"])"));
  EXPECT_EQ(*dm().GetLocalized("en"), (DataManager::LocalizedTable{{3, "Back"}}));
  EXPECT_FALSE(dm().HasLocalized("fr"));

  dm().DelLocalized("en");
  EXPECT_FALSE(dm().HasLocalized("en"));
  EXPECT_EQ(dm().GetLocalized("zh")->at(1), "开始");
}

TEST_F(DataManagerTest, TwoKeysOfOneTableIdFillOneTable) {
  dm().UpdateConfig(R"({"7": {"1": [1]}, "+7": {"2": [2], "1": [3]}})", "{}");
  const DataManager::Table& t = *dm().GetForm(7);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at(1)[0], 3);
  EXPECT_EQ(t.at(2)[0], 2);
}

// A caller walking a table may reach code that reloads the configuration or drops the language;
// the table it holds stays whole until it lets go.
TEST_F(DataManagerTest, AHeldTableOutlivesAReloadOrRemoval) {
  std::string config = "{\"1\": {";
  for (int row = 0; row < 50; ++row) config += (row ? ", \"" : "\"") + std::to_string(row) + "\": [\"old\", " + std::to_string(row) + "]";
  config += "}}";
  dm().UpdateConfig(config, "{}");

  std::shared_ptr<const DataManager::Table> held = dm().GetForm(1);
  int walked = 0, sum = 0;
  for (const auto& [row, values] : *held) {
    if (walked++ == 10) dm().UpdateConfig(R"({"1": {"0": ["new", 0]}})", "{}");  // reload midway
    EXPECT_EQ(values.at(0), "old");
    sum += values.at(1).get<int>();
  }
  EXPECT_EQ(walked, 50);
  EXPECT_EQ(sum, 49 * 50 / 2);
  EXPECT_EQ(dm().GetForm(1)->size(), 1u);  // the manager has the new table meanwhile

  dm().UpdateLocalized("en", R"({"1": "Start", "2": "Quit"})");
  std::shared_ptr<const DataManager::LocalizedTable> en = dm().GetLocalized("en");
  dm().DelLocalized("en");
  dm().UpdateLocalized("en", R"({"1": "Begin"})");
  EXPECT_EQ(en->at(1), "Start");
  EXPECT_EQ(en->at(2), "Quit");
  EXPECT_EQ(dm().GetLocalized("en")->at(1), "Begin");
}

TEST_F(DataManagerTest, DeeplyNestedJsonIsRefusedWithoutHarm) {
  dm().UpdateConfig(R"({"1": {"1": [1]}})", R"({"5": "B"})");
  const int deep = 100000;
  const std::string value = std::string(deep, '[') + std::string(deep, ']');
  EXPECT_THROW(dm().UpdateConfig(R"({"2": {"1": [)" + value + "]}}", "{}"), JsonTooDeepError);
  EXPECT_NO_THROW(dm().GetForm(1));  // nothing was replaced
  EXPECT_THROW(dm().UpdateConfig("{}", R"({"6": )" + value + "}"), JsonTooDeepError);
  EXPECT_EQ(ProtocolForm::DicRaw->at(5), "B");
  EXPECT_THROW(dm().UpdateLocalized("en", R"({"1": )" + value + "}"), JsonTooDeepError);
  EXPECT_FALSE(dm().HasLocalized("en"));

  // Values nested as deep as the reader allows are kept as they are.
  const std::string nested = std::string(kMaxJsonDepth - 3, '[') + std::string(kMaxJsonDepth - 3, ']');
  dm().UpdateConfig(R"({"3": {"1": [)" + nested + "]}}", "{}");
  EXPECT_EQ(dm().GetForm(3)->at(1).at(0).dump(), nested);
}

}  // namespace
