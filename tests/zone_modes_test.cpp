// The zone mode lists of the burglar-alarm scheme, on a bare model whose mode
// lists run only the scheme's reaction (no window around them).
#include <map>

#include "TestSupport.h"
#include "codec/Model.h"
#include "codec/Tables.h"
#include "codec/ZoneModes.h"

namespace zu10::test {
namespace {

// Fixture for zone mode lists on a bare Model: lstMode[k] holds zone k+1, so zone 9 is Mode(8).
// Each list's handler records the code it sees, then runs the scheme's reaction.
class ZoneModes : public ReporterFixture {
 protected:
  void SetUp() override {
    ReporterFixture::SetUp();
    InitialiseMode(m.lstMode);
    for (int k = 0; k < 10; ++k) {
      Mode(k).onClick = [this, k] {
        picks[k].push_back(Mode(k).itemData());
        ZoneModeReaction(m, k);
      };
      Mode(k).setListIndex(0);
    }
    // Clearing picks drops whatever the set-up selections above recorded, so each test sees only
    // the handler runs it causes.
    picks.clear();
  }
  ListBox& Mode(int k) { return m.lstMode[static_cast<size_t>(k)]; }
  std::vector<int32_t> Codes(int k) {
    std::vector<int32_t> codes;
    for (const auto& r : Mode(k).rows()) codes.push_back(r.code);
    return codes;
  }
  // Zone n (1 to 10) takes a mode, as interpreting an image sets it.
  void Set(int n, int32_t code) { PositionComboBox(Mode(n - 1), code, true); }
  // Every list's codes, selection and visibility.
  std::vector<std::tuple<std::vector<int32_t>, int, bool>> Lists() {
    std::vector<std::tuple<std::vector<int32_t>, int, bool>> all;
    // Each tuple holds a list's codes, selection and visibility, so whole snapshots can be
    // compared zone by zone.
    for (int k = 0; k < 10; ++k) all.emplace_back(Codes(k), Mode(k).listIndex(), Mode(k).visible());
    return all;
  }

  Model m;
  std::map<int, std::vector<int32_t>> picks;  // codes each zone's handler saw, in order
};

// These are the codes each of zones 1 to 7 holds while the scheme is on, with normal (0) first.
const std::vector<int32_t> kBAZoneCodes = {0, 7, 8, 5, 6};

TEST_F(ZoneModes, StartsOffWithFixedLists) {
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Codes(k), std::vector<int32_t>{0});
    EXPECT_FALSE(Mode(k).visible());
  }
  // Zones 9 and 10 have fixed lists from the start, while zones 1 to 8 hold only the normal entry
  // and stay hidden.
  EXPECT_EQ(Codes(8), (std::vector<int32_t>{0, 1, 2, 11, 12}));
  EXPECT_EQ(Codes(9), (std::vector<int32_t>{0, 9, 10}));
}

TEST_F(ZoneModes, ArmingZoneNineTurnsTheSchemeOn) {
  Set(9, kModeBAArmedClose);
  EXPECT_TRUE(m.BAActive);
  EXPECT_TRUE(m.TransitActive);
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(Mode(k).visible()) << k;
  EXPECT_EQ(Codes(7), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Mode(7).text(), "BA Entry Zone (Triggered by Close)");
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(Codes(k), kBAZoneCodes) << k;
    EXPECT_EQ(Mode(k).itemData(), kModeNormal);
  }
  EXPECT_EQ(Mode(2).row(3).label, "BA Transit Zone (Triggered by Close)");
  // Zone 8 was forced to its entry mode, through its own handler.
  EXPECT_EQ(picks[7], std::vector<int32_t>{kModeEntryClose});

  // Within the scheme, zone 9 and zone 8 change only their own selection.
  auto before = Lists();
  Set(9, kModeBAArmedOpen);
  Set(8, kModeEntryOpen);
  auto after = Lists();
  // Indexes 7 and 8 (zones 8 and 9) are left out because their selections changed. For zone 8 only
  // its codes are compared, on the next line.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 9}) EXPECT_EQ(after[k], before[k]) << k;
  EXPECT_EQ(std::get<0>(after[7]), std::get<0>(before[7]));
  EXPECT_TRUE(m.TransitActive);
}

TEST_F(ZoneModes, TransitZonePassesThroughBAZoneWhenDisarmed) {
  Set(9, kModeBAArmedClose);
  Set(3, kModeTransitOpen);
  Set(4, kModeTransitClose);
  Set(5, kModeBAZoneOpen);
  // Clearing picks keeps only the handler runs caused by disarming.
  picks.clear();
  Set(9, kModeNormal);
  // Zone 3 goes from transit open to BA zone open and then to normal, so disarming passes through
  // the BA zone mode first.
  EXPECT_EQ(picks[2], (std::vector<int32_t>{kModeBAZoneOpen, kModeNormal}));
  EXPECT_EQ(picks[3], (std::vector<int32_t>{kModeBAZoneClose, kModeNormal}));
  EXPECT_EQ(picks[4], std::vector<int32_t>{kModeNormal});
  EXPECT_EQ(picks[7], std::vector<int32_t>{kModeNormal});
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Codes(k), std::vector<int32_t>{0}) << k;
    EXPECT_EQ(Mode(k).listIndex(), 0);
    EXPECT_FALSE(Mode(k).visible());
  }
  EXPECT_FALSE(m.BAActive);
  EXPECT_FALSE(m.TransitActive);
}

TEST_F(ZoneModes, ZoneNineRolesThatEndOrKeepTheScheme) {
  struct Case {
    int32_t code;
    bool on;
  };
  for (const Case& c : {Case{kModeNormal, false}, Case{kModeResetClose, false},
                        Case{kModeResetOpen, false}, Case{kModeBAArmedOpen, true}}) {
    SCOPED_TRACE(c.code);
    // Each case re-arms zone 9 and sets zone 3, so it does not depend on the state the previous
    // case left behind.
    Set(9, kModeBAArmedClose);
    Set(2, kModeBAZoneClose);
    Set(9, c.code);
    EXPECT_EQ(m.BAActive, c.on);
    EXPECT_EQ(m.TransitActive, c.on);
    EXPECT_EQ(Mode(0).visible(), c.on);
    EXPECT_EQ(Codes(1), c.on ? kBAZoneCodes : std::vector<int32_t>{0});
    EXPECT_EQ(Mode(1).itemData(), c.on ? kModeBAZoneClose : kModeNormal);
  }
}

TEST_F(ZoneModes, TamperAndGeneralResetNeverTurnTheSchemeOn) {
  auto before = Lists();
  // The tamper modes on zone 10 and a reset on zone 9 leave lists 1 to 8 exactly as they were.
  for (int32_t code : {kModeTamperClose, kModeTamperOpen}) Set(10, code);
  Set(9, kModeResetClose);
  auto after = Lists();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(after[k], before[k]) << k;
  EXPECT_FALSE(m.BAActive);
}

TEST_F(ZoneModes, ImageOrderDecidesWhetherBAModesAreFound) {
  struct Case {
    std::vector<int> order;  // zone numbers in the order their modes are set
    int32_t zone3;
  };
  const std::map<int, int32_t> image = {{9, kModeBAArmedClose}, {3, kModeBAZoneClose}};
  // Descending order sets zone 9, which turns the scheme on, before zone 3, so zone 3's BA zone
  // code can be found. In ascending order zone 3 is set while its list holds only normal.
  for (const Case& c : {Case{{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, kModeBAZoneClose},
                        Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, kModeNormal}}) {
    // Returning zone 9 to normal turns the scheme off between cases.
    Set(9, kModeNormal);
    for (int n : c.order) Set(n, image.count(n) ? image.at(n) : kModeNormal);
    EXPECT_EQ(Mode(2).itemData(), c.zone3);
  }
}

TEST_F(ZoneModes, OnAndOffAreIdempotent) {
  BAoff(m);
  TransitOff(m);
  EXPECT_EQ(Codes(0), std::vector<int32_t>{0});
  Set(9, kModeBAArmedClose);
  // A second BAon and TransitOn must not add codes twice or report anything.
  BAon(m);
  TransitOn(m);
  EXPECT_EQ(Codes(0), kBAZoneCodes);
  EXPECT_EQ(Codes(7), (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(reports().empty());
}

TEST_F(ZoneModes, FailureIsReportedAndStopsTheLoopAtThatZone) {
  // Clearing zone 8's list makes BAon fail there. By then BAActive is already true, and zone 7's
  // list lacks codes 5 and 6 of the full set.
  Mode(7).clear();  // zone 8's list cannot give up its normal entry
  BAon(m);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedure, "BAon");
  EXPECT_EQ(reports()[0].module, "frmMain");
  EXPECT_FALSE(reports()[0].asked);
  EXPECT_TRUE(m.BAActive);
  EXPECT_FALSE(m.TransitActive);  // zone 8 never reached its entry mode
  EXPECT_EQ(Codes(6), (std::vector<int32_t>{0, 7, 8}));
}

}  // namespace
}  // namespace zu10::test
