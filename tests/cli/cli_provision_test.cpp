// zu10 provision and zu10 history in process against the simulated unit, and
// the pieces under them: the record's reader, the values table, SHA-256.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "cli/Record.h"
#include "cli/UnitValues.h"
#include "files/Sha256.h"

namespace zu10::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Sha256Hex answers the digest as 64 lowercase hex digits; the cases cover empty input, one block,
// and an input whose padding spills into a second block.
TEST(Sha256, KnownDigests) {
  const struct {
    std::string text, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Two blocks: the padding does not fit behind 56 bytes.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.text), c.digest) << c.text;
}

TEST(Record, ReaderSkipsLinesThatAreNotWhole) {
  const std::string a = R"({"serial":"A","outcome":"done"})", b = R"({"serial":"B"})";
  const struct {
    const char* what;
    std::string text;
    size_t entries;
    std::vector<int> skipped;
  } cases[] = {
      {"whole lines", a + "\n" + b + "\n", 2, {}},
      {"last line cut short", a + "\n" + b.substr(0, 7), 1, {2}},
      {"last line without its end", a + "\n" + b, 1, {2}},
      {"a line of something else", a + "\n[1,2]\nnot json\n" + b + "\n", 2, {2, 3}},
      {"empty lines and CR LF", a + "\r\n\n" + b + "\r\n", 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cli::RecordLines r = cli::ReadRecord(c.text);
    EXPECT_EQ(r.entries.size(), c.entries);
    EXPECT_EQ(r.skipped, c.skipped);
    // Guards front(): the expected counts are never zero, but a reader that skips everything must
    // fail the count check, not crash here.
    if (!r.entries.empty()) {
      EXPECT_EQ(r.entries.front()["serial"], "A");
    }
  }
}

// AppendRecord answers an empty string on success and makes the missing sub folder. The note's
// line feed must be escaped inside the JSON, so each record stays one line and reads back as two
// entries.
TEST(Record, AppendedLinesReadBackWhole) {
  TempDir temp;
  const std::string path = temp.Path("sub/record.jsonl");
  for (const char* serial : {"A", "B"})
    ASSERT_EQ(cli::AppendRecord(path, {{"serial", serial}, {"note", "two\nlines"}}), "");
  const cli::RecordLines r = cli::ReadRecord(ReadWholeFile(path));
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[1]["serial"], "B");
  EXPECT_EQ(r.entries[1]["note"], "two\nlines");
}

TEST(UnitValues, TableIsCheckedAsSetChecksItsChanges) {
  const struct {
    const char* what;
    std::string csv;
    std::string refusal;  // "" when taken; else the start of the message after "t.csv "
    size_t units;
  } cases[] = {
      {"taken", "serial,txtSrvRIC,txtNORIC[3]\nA,1234567,\"0000042\"\r\nB,,7\n", "", 2},
      {"no serial column", "txtSrvRIC,serial\n1,A\n", "t.csv: the first column", 0},
      {"a row too short", "serial,txtSrvRIC\nA\n", "t.csv line 2: 1 cells", 0},
      {"a serial number twice", "serial,txtSrvRIC\nA,1\nA,2\n", "t.csv line 3: serial number A", 0},
      {"no such setting", "serial,txtNoSuch\nA,1\n", "t.csv line 2: txtNoSuch: no such setting", 0},
      {"a zone setting without its zone", "serial,txtNORIC\nA,1\n", "t.csv line 2: txtNORIC", 0},
      {"no serial number", "serial,txtSrvRIC\n,1\n", "t.csv line 2: no serial number", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cli::UnitValues values;
    auto refusal = cli::ParseUnitValues(c.csv, "t.csv", values);
    if (c.refusal.empty()) {
      EXPECT_FALSE(refusal) << refusal->message;
      EXPECT_EQ(values.units.size(), c.units);
    } else {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->status, cli::kUsage);
      EXPECT_EQ(refusal->message.rfind(c.refusal, 0), 0u) << refusal->message;
    }
  }
  cli::UnitValues values;
  // Row B leaves txtSrvRIC empty and gives txtNORIC[3] the value 7, so B gets exactly one change.
  ASSERT_FALSE(cli::ParseUnitValues("serial,txtSrvRIC,txtNORIC[3]\nB,,7\n", "t.csv", values));
  ASSERT_EQ(values.units["B"].size(), 1u) << "an empty cell leaves the template's value";
  // txtNORIC[3] is stored as zone 2: the table counts zones from one, the stored change from zero.
  EXPECT_EQ(values.units["B"][0].zone, 2);
}

// Provide puts the record and a backups folder in the test's temp folder ahead of the case's own
// arguments. Record answers no lines when the file does not exist yet.
class Provision : public CliTest {
 protected:
  std::vector<Json> Record() {
    std::vector<Json> lines;
    if (!fs::exists(record)) return lines;
    for (const auto& e : cli::ReadRecord(ReadWholeFile(record)).entries)
      lines.push_back(Json::parse(e.dump()));
    return lines;
  }
  CliResult Provide(std::vector<std::string> more) {
    std::vector<std::string> args = {"provision", "--record", record, "--backups",
                                     temp.Path("backups")};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  std::string record = temp.Path("record.jsonl");
};

// The first run writes the unit and records written_sha256 as the hash of the template file's
// bytes. With --if-different the second run finds the unit already holding that result, so it
// still records done but has no written hash.
TEST_F(Provision, WritesTheUnitThenSkipsItWhenItHoldsTheResult) {
  const std::string site = Config("site.VI10");
  CliResult first = Provide({site});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("provisioned 1 of 1 unit\n"), std::string::npos) << first.out;
  const ConfigContent written = Content(site);
  // Only the first 3840 bytes are compared, so the unit's store must begin with the template's
  // store.
  EXPECT_TRUE(
      std::equal(written.store.begin(), written.store.begin() + 3840, unit->unit().store.begin()));
  CliResult second = Provide({"--if-different", site});
  ASSERT_EQ(second.status, 0) << second.err;
  const std::vector<Json> lines = Record();
  ASSERT_EQ(lines.size(), 2u);
  const std::string sha = Sha256Hex(ReadWholeFile(site));
  EXPECT_EQ(lines[0]["outcome"], "done");
  EXPECT_EQ(lines[0]["written_sha256"], sha);
  EXPECT_EQ(lines[1]["outcome"], "done");
  EXPECT_TRUE(lines[1]["written_sha256"].is_null()) << "nothing written the second time";
  for (const Json& line : lines) {
    // Each line has exactly the fields RecordFields names: none missing and none extra.
    ASSERT_EQ(line.size(), cli::RecordFields().size()) << line.dump();
    for (const std::string& field : cli::RecordFields()) EXPECT_TRUE(line.contains(field)) << field;
    EXPECT_EQ(line["template_sha256"], sha);
  }
}

// Runs that end before any unit is touched, or touch none: the exit status,
// and nothing written to the unit or the record.
TEST_F(Provision, RefusalsAndEmptyBenches) {
  const std::string site = Config("site.VI10");
  const std::string bad = temp.Path("bad.csv"), good = temp.Path("good.csv");
  // The bad table's RIC is one that set refuses, so the whole run must stop with usage status 2
  // before a unit is touched.
  std::ofstream(bad) << "serial,chkInSrvEnable,txtSrvRIC\nS1,1,2007665\n";
  std::ofstream(good) << "serial,txtSrvRIC\nS1,1234567\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    SimModel model;
    int status;
    std::string err;  // standard error holds this
    size_t lines;     // in the record afterwards
  } cases[] = {
      {"a value that set refuses",
       {"--values", bad, site},
       SimModel::VI10,
       2,
       "bad.csv: serial number S1: txtSrvRIC: 2007665 is not a valid RIC",
       0},
      {"no unit on the link",
       {"--link", "none", site},
       SimModel::VI10,
       4,
       "no unit of the VI10 model came",
       0},
      {"a unit of the other model", {site}, SimModel::LC5, 1, "", 1},
      {"the unit is not in the values table", {"--values", good, site}, SimModel::VI10, 1, "", 1},
      {"the template is not there", {temp.Path("none.VI10")}, SimModel::VI10, 1, "none.VI10", 0},
  };
  // Status 2 is a usage refusal, 4 means no unit came, and 1 is a failure. Runs that stop before
  // reaching a unit add no record line; a wrong model, or a serial missing from the table, adds
  // one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no record and a fresh unit of its model, so its line count and store
    // comparison see only its own run.
    fs::remove(record);
    Plug(Unit(c.model));
    const auto before = unit->unit().store;
    CliResult r = Provide(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(Record().size(), c.lines);
    EXPECT_EQ(unit->unit().store, before) << "the unit was written";
  }
}

TEST_F(Provision, HistoryFiltersAndWarnsOfCutLines) {
  {
    std::ofstream out(record);
    out << R"({"time":"2026-12-13T10:00:00Z","serial":"A","model":"VI10","outcome":"done","seconds":1.5})"
        << "\n"
        << R"({"time":"2026-12-14T09:00:00Z","serial":"B","model":"VI10","outcome":"held","seconds":0.2,"changes":["x","y"]})"
        << "\n"
        << R"({"time":"2026-12-14T09:)";
  }
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    size_t rows;       // lines of standard output
    std::string text;  // standard output holds this
  } cases[] = {
      {"every whole line", {}, 0, 2, "2026-12-13T10:00:00Z\tA\tVI10\tdone\t1.5\t-\n"},
      {"one serial number", {"--serial", "B"}, 0, 1, "\tB\t"},
      {"since a day", {"--since", "2026-12-14"}, 0, 1, "\tB\t"},
      {"since a time", {"--since", "2026-12-13T10:00:01Z"}, 0, 1, "\tB\t"},
      {"CSV", {"--csv", "--serial", "B"}, 0, 2, ",,x; y,held,0.2\n"},
      {"a time not understood", {"--since", "yesterday"}, 2, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"history", "--record", record};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.rows) << r.out;
    EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
    if (c.status == 0) {
      EXPECT_NE(r.err.find("line 3 is not a whole record; skipped"), std::string::npos) << r.err;
    }
  }
  // --json prints the whole records as one array, leaving out the cut-off line.
  CliResult json = Run({"history", "--json", "--record", record});
  ASSERT_EQ(json.status, 0);
  EXPECT_EQ(Json::parse(json.out).size(), 2u);
}

}  // namespace
}  // namespace zu10::test
