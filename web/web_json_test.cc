#include "web/web_json.h"

#include <gtest/gtest.h>

#include "tests/support/memory_files.h"

namespace tav::web {
namespace {

// Nodes 1 and 2 on the page's grid (VISIBLE 2), node 3 beyond it; line 1 fits its
// name to 4 and its activity to 10.
TEST(BoardJson, TheGridsLinesCarryTheirTextsAsTheScreenFitsThem) {
  MemoryFileService files;
  files.files["/b/ONLINE.PRO"] = std::string("Anna Berg") + std::string(55, '\0');
  files.files["/b/USERDOES.1"] = "Reading mail\r\n";
  MonitorSettings settings;
  settings.LINES = 3;
  settings.VISIBLE = 2;
  settings.layout[0].NAMELENGTH = 4;
  settings.layout[0].ACTILENGTH = 14;
  settings.layout[2].NAMELENGTH = 4;  // line 3 is not shown
  BoardTracker board(settings, files, "/b/");
  board.refresh(1000);

  const auto json = nlohmann::ordered_json::parse(board_json(board));
  std::vector<std::string> head;
  for (const auto& [key, value] : json.items()) {
    head.push_back(key);
  }
  EXPECT_EQ(head, (std::vector<std::string>{"time", "stale_minutes", "nodes"}));
  const auto& nodes = json["nodes"];
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0]["name"], "Anna Berg");
  EXPECT_EQ(nodes[0]["screen_name"], "Anna");
  EXPECT_EQ(nodes[0]["screen_activity"], "Reading mail  ");
  EXPECT_EQ(nodes[1]["screen_name"], "No User OnLine");
  EXPECT_FALSE(nodes[2].contains("screen_name"));
  EXPECT_FALSE(nodes[2].contains("screen_activity"));
  // A node event says the same of its line.
  EXPECT_EQ(line_json(board, 1), nodes[0]);
}

TEST(BoardJson, AnEmptyRangeIsAnEmptyList) {
  MemoryFileService files;
  MonitorSettings settings;
  settings.LINES = 0;
  BoardTracker board(settings, files, "/b/");
  board.refresh(1000);
  EXPECT_EQ(nlohmann::json::parse(board_json(board))["nodes"].dump(), "[]");
}

}  // namespace
}  // namespace tav::web
