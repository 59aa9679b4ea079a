// What jobs on a server have of their own: what is refused, and who may do what.

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include <vrxstore/postgres/postgres_database.h>
#include <vrxstore/postgres/schema.h>
#include <vrxstore/store.h>

#include "tests/vrxstore/refusal.h"
#include "tests/vrxstore/test_server.h"

namespace vrx::store {
namespace {

using test::Refusal;

class ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveServer()) GTEST_SKIP() << "scripts/with_postgres.sh runs this with a server";
    url_ = test::NewServerDatabase();
  }
  std::string url_;
};

TEST_F(ServerTest, OtherDatabasesAreRefused) {
  EXPECT_NE(Refusal([&] { OpenStore(url_); }).find("no job in this database"), std::string::npos);
  test::ChangeServer(url_, "CREATE TABLE other(id integer)");
  EXPECT_NE(Refusal([&] { OpenStore(url_); }).find("another program and no job"), std::string::npos);
  EXPECT_NE(Refusal([&] { CreateStore(url_, "n", {}); }).find("tables of another program"),
            std::string::npos);
  test::ChangeServer(url_, "DROP TABLE other");
  CreateStore(url_, "n", {});
  EXPECT_NE(Refusal([&] { CreateStore(url_, "n", {}); }).find("a job already"), std::string::npos);
  test::ChangeServer(url_, "UPDATE vrx_tables SET version = 99");
  EXPECT_NE(Refusal([&] { OpenStore(url_); }).find("made by a newer one"), std::string::npos);
  test::ChangeServer(url_, "CREATE DATABASE latin ENCODING 'LATIN1' LOCALE 'C' TEMPLATE template0");
  EXPECT_NE(Refusal([&] { CreateStore(test::ServerUrl("latin"), "n", {}); }).find("UTF8"), std::string::npos);
}

TEST_F(ServerTest, OlderTablesAreMigrated) {
  test::ChangeServer(url_, kFirstServerTables);
  test::ChangeServer(url_, "INSERT INTO job VALUES(1, 'old', '2026-11-01T00:00:00Z', '0.1')");
  test::ChangeServer(url_, "CREATE TABLE recipe(id integer)");  // in the way
  EXPECT_NE(Refusal([&] { OpenStore(url_); }).find("could not be brought to version"), std::string::npos);
  test::ChangeServer(url_, "DROP TABLE recipe");
  EXPECT_NE(OpenStore(url_)->Notice().find("from version 1 to 2"), std::string::npos);
  EXPECT_EQ(OpenStore(url_)->Notice(), "");
  EXPECT_EQ(OpenStore(url_)->Info().head.what, "migrate tables");
}

TEST_F(ServerTest, NoPasswordIsTold) {
  for (const std::string url :
       {"postgresql://jd:geheim@127.0.0.1:1/plant", "postgresql://jd:ge%zzheim@db/plant",
        "postgresql://jd:geh@eim@db/plant", "postgresql:///plant?host=/none&password=geheim"}) {
    const std::string reason = Refusal([&] { OpenStore(url); });
    EXPECT_NE(reason.find("postgresql://"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("heim"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("eim@"), std::string::npos) << reason;
  }
}

// The roles of the page: a station judges, and changes no standard.
TEST_F(ServerTest, AStationMayJudgeOnly) {
  CreateStore(url_, "n", {});
  std::ostringstream page;
  page << std::ifstream(VRX_SOURCE_DIR "/docs/database.md").rdbuf();
  const std::string text = page.str();
  const std::size_t begin = text.find("```sql\nCREATE ROLE station") + 7;
  ASSERT_LT(begin, text.size());
  test::ChangeServer(url_, text.substr(begin, text.find("```", begin) - begin));

  Standard standard;
  standard.name = "s";
  standard.curves.push_back({});
  OpenStore(url_)->AddStandards({&standard, 1}, {});
  const std::string database = url_.substr(url_.find("@/") + 2, url_.find('?') - url_.find("@/") - 2);
  const auto station = OpenStore(test::ServerUrl(database, "station"));
  const JudgeConditions conditions;
  const std::vector<JudgeLimits> limits(conditions.illuminants.size(), TotalLimit(1.0));
  Judgement judgement;
  judgement.under.resize(conditions.illuminants.size());
  NewTrial trial;
  trial.name = "t";
  trial.standard = "s";
  trial.samples = standard.curves[0].samples;
  trial.conditions = &conditions;
  trial.limits = limits;
  trial.judgement = &judgement;
  const auto batch = station->BeginBatch("lot", {});
  batch->Add(trial);
  EXPECT_EQ(batch->Commit().number, 1);
  EXPECT_TRUE(station->Info().head.user.ends_with(" as station")) << station->Info().head.user;
  standard.curves[0].date = "2026";
  const std::vector<std::function<void()>> refused{[&] {
                                                     station->AddStandards({&standard, 1}, {});
                                                   },
                                                   [&] { station->RemoveStandard("s", true, {}); },
                                                   [&] { station->Decide(1, true, {}); },
                                                   [&] {
                                                     station->SetProfile({"p", {}}, {});
                                                   }};
  for (const auto& act : refused)
    EXPECT_NE(Refusal(act).find("the server does not let user station do this"), std::string::npos)
        << Refusal(act);
  EXPECT_EQ(station->Info().trials, 1);
}

// Trials that come in pages of some hundred are all there, and a cursor ends with the next change.
TEST_F(ServerTest, CursorsStream) {
  const auto store = CreateStore(url_, "n", {});
  std::vector<Standard> standards(601);
  for (std::size_t i = 0; i < standards.size(); ++i) {
    standards[i].name = std::to_string(i);
    standards[i].curves.push_back({});
  }
  store->AddStandards(standards, {});
  CurveCursor::Row row;
  const auto cursor = store->StandardCurves();
  for (const Standard& standard : standards) {
    ASSERT_TRUE(cursor->Next(row));
    ASSERT_EQ(row.standard, standard.name);
  }
  EXPECT_FALSE(cursor->Next(row));
  cursor->Seek(7);
  ASSERT_TRUE(cursor->Next(row));
  EXPECT_EQ(row.standard, "6");
  store->RemoveStandard("3", false, {});
  EXPECT_NE(Refusal([&] {
              while (cursor->Next(row)) {
              }
            }).find("changed while it was read"),
            std::string::npos);
}

}  // namespace
}  // namespace vrx::store
