/*
 * Tests the packing of the window's call settings into the store image and the reading back of
 * that image. Each call has a 128-byte record: a type byte, a baud byte, seven RIC characters, a
 * function byte, and up to 80 message bytes from offset 10. NO records for zones 1 to 10 start at
 * 0 and NC records at 1280, followed by BtyCall, SrvCall and RstCall at 2560, 2688 and 2816.
 * PackStore fills StoreImage from the controls, InterpretStore sets the controls from it, and
 * GetType, GetBaud, GetRIC and WriteStoreString handle single fields.
 */
#include "codec/StoreLayout.h"

#include <algorithm>

#include "CodecFixture.h"

namespace zu10 {
namespace {

using test::CodecFixture;

class StoreLayoutTest : public CodecFixture {
 protected:
  // Type and baud are passed as the bytes they pack to, while func is a list index.
  void SetCall(CallRef c, int32_t type, int32_t baud, const std::string& ric, int func,
               const std::string& msg) {
    Select(c.Type, type);
    Select(c.Baud, baud);
    c.RIC.setText(ric);
    c.Func.setListIndex(func);
    c.Msg.setText(msg);
  }
  // Widens the store bytes to int so that a failed comparison prints numbers.
  std::vector<int> Bytes(int from, int count) const {
    return std::vector<int>(m.StoreImage.begin() + from, m.StoreImage.begin() + from + count);
  }
  void PutText(int offset, const std::string& text) {
    std::copy(text.begin(), text.end(), m.StoreImage.begin() + offset);
  }
};

TEST_F(StoreLayoutTest, ExampleRecordPacksToItsThirteenBytes) {
  SetCall(m.NO(0).call(), 'A', 'F', "1234567", 1, "abc");
  ASSERT_TRUE(PackStore(m));
  // Function index 1 packs as 'B' (66), the RIC as its seven characters and the message from
  // offset 10. The remaining 115 bytes of the 128-byte record are zero.
  EXPECT_EQ(Bytes(0, 13), (std::vector<int>{65, 70, 49, 50, 51, 52, 53, 54, 55, 66, 97, 98, 99}));
  EXPECT_EQ(std::count(m.StoreImage.begin() + 13, m.StoreImage.begin() + 128, 0), 115);
}

TEST_F(StoreLayoutTest, EveryCallHasItsSlotAndTheMarkerFollows) {
  struct Case {
    CallRef call;
    int offset;
  } cases[] = {
      {m.NO(0).call(), 0}, {m.NO(9).call(), 1152}, {m.NC(0).call(), 1280}, {m.NC(9).call(), 2432},
      {m.BtyCall(), 2560}, {m.SrvCall(), 2688},    {m.RstCall(), 2816},
  };
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "old layout" : "current layout");
    m.OldEEpromLayout = old;
    // Filling with 0x5A shows that packing clears the store first: every byte not written by a
    // record or the marker must read 0. The byte at 4096, beyond the packed area, keeps its fill.
    m.StoreImage.fill(0x5A);
    // Numeric, 512 baud, function D; each call's RIC names its slot. The other
    // calls keep the fixture's first rows: Alpha, 512, RIC 0, function A.
    Store expected{};
    expected[4096] = 0x5A;
    auto put = [&](int offset, const std::string& record) {
      std::copy(record.begin(), record.end(), expected.begin() + offset);
    };
    for (int z = 0; z < 10; ++z) {
      put(128 * z, "AN0000000A");
      put(1280 + 128 * z, "AN0000000A");
    }
    for (int offset : {2560, 2688, 2816}) put(offset, "AN0000000A");
    for (const Case& c : cases) {
      // Each RIC is the slot's offset padded to seven digits, so 1152 becomes "0001152". Function
      // index 3 packs as 'D'.
      std::string ric = std::to_string(c.offset);
      ric.insert(0, 7 - ric.size(), '0');
      SetCall(c.call, 'N', 'N', ric, 3, "1");
      put(c.offset, "NN" + ric + "D1");
    }
    // The four marker bytes follow the last record, at 2816 + 128.
    put(2944, "\xCA\xFE\xBA\xBE");

    ASSERT_TRUE(PackStore(m));
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(m.StoreImage[i], expected[i]) << "offset " << i;
  }
}

TEST_F(StoreLayoutTest, WriteStoreStringCutsAndZeroFills) {
  struct Case {
    std::string text;
    int width;
    std::vector<int> bytes;  // width + 1 bytes from the offset
  } cases[] = {
      {"abc", 5, {'a', 'b', 'c', 0, 0, 0x5A}},
      {"abcde", 5, {'a', 'b', 'c', 'd', 'e', 0x5A}},  // no terminator
      {"abcdefg", 5, {'a', 'b', 'c', 'd', 'e', 0x5A}},
      {"", 2, {0, 0, 0x5A}},
  };
  for (const Case& c : cases) {
    m.StoreImage.fill(0x5A);
    WriteStoreString(m.StoreImage, 100, c.text, c.width);
    // The byte before the offset and the byte after the field keep their fill, so the write never
    // leaves its width.
    EXPECT_EQ(m.StoreImage[99], 0x5A);
    EXPECT_EQ(Bytes(100, c.width + 1), c.bytes) << c.text;
  }
}

TEST_F(StoreLayoutTest, EightyCharacterMessageFillsItsPlacesAndReadsBackWhole) {
  std::string msg;
  for (int i = 0; i < 80; ++i) msg += static_cast<char>('!' + i);
  SetCall(m.NC(4).call(), 'A', 'V', "2097151", 2, msg);
  ASSERT_TRUE(PackStore(m));
  const int b = 1280 + 128 * 4;
  // In NC zone 5's record, the message fills offsets 10 to 89 exactly, and the six bytes after it
  // stay zero.
  EXPECT_EQ(std::string(m.StoreImage.begin() + b + 10, m.StoreImage.begin() + b + 90), msg);
  EXPECT_EQ(Bytes(b + 90, 6), std::vector<int>(6, 0));

  m.txtNCMsg[4].setText("");
  m.StoreImage[b + 90] = 'X';  // a byte after the eightieth is never read
  // Reading back restores the whole message, 'V' as 2400 baud and function index 2 as C.
  ASSERT_TRUE(InterpretStore(m));
  EXPECT_EQ(m.txtNCMsg[4].text(), msg);
  EXPECT_EQ(m.txtNCRIC[4].text(), "2097151");
  EXPECT_EQ(m.lstNCBaud[4].text(), "2400");
  EXPECT_EQ(m.lstNCFunc[4].text(), "C");
}

TEST_F(StoreLayoutTest, TypeAndBaudBytesGiveRowPositions) {
  struct Case {
    char byte;
    int type, baud;
  } cases[] = {{'A', 0, 0}, {'N', 1, 0}, {'F', 0, 1}, {'V', 0, 2},
               {'X', 0, 0}, {'n', 0, 0}, {0, 0, 0}};
  // Only 'N' is a numeric type, and only 'F' and 'V' are faster bauds. Any other byte, lower-case
  // 'n' and zero included, gives row 0.
  for (const Case& c : cases) {
    m.StoreImage[7] = static_cast<uint8_t>(c.byte);
    EXPECT_EQ(GetType(m.StoreImage, 7), c.type) << c.byte;
    EXPECT_EQ(GetBaud(m.StoreImage, 7), c.baud) << c.byte;
  }
  // Read into a record: an unknown type is "Alpha", an unknown baud "512".
  ASSERT_TRUE(PackStore(m));
  // Record 3's type and baud bytes become "QZ", neither of them known. Reading therefore replaces
  // the 'N' and 'V' selections made just before with the first rows.
  PutText(128 * 2, "QZ");
  Select(m.lstNOType[2], 'N');
  Select(m.lstNOBaud[2], 'V');
  ASSERT_TRUE(InterpretStore(m));
  EXPECT_EQ(m.lstNOType[2].text(), "Alpha");
  EXPECT_EQ(m.lstNOBaud[2].text(), "512");
}

TEST_F(StoreLayoutTest, RICFieldReadsAsANumberWithAtLeastSevenDigits) {
  struct Case {
    std::string field;
    int32_t ric;
    std::string text;
  } cases[] = {
      {"0000000", 0, "0000000"},       {"2097151", 2097151, "2097151"}, {"0000042", 42, "0000042"},
      {"123456A", 1234577, "1234577"},  // the bytes are not checked for being digits
      {"9999999", 9999999, "9999999"}, {"000000/", -1, "-0000001"},  // a byte below "0" counts
                                                                     // negative
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PackStore(m));
    PutText(2816 + 2, c.field);
    // GetRIC adds each byte's distance from '0' times its place value, without checking for
    // digits. In "123456A" the 'A' adds 17, giving 1234577, and '/' in the last place gives -1,
    // which is shown with a sign and seven digits.
    EXPECT_EQ(GetRIC(m.StoreImage, 2816 + 2), c.ric) << c.field;
    ASSERT_TRUE(InterpretStore(m));
    EXPECT_EQ(m.txtRstRIC.text(), c.text);
  }
}

TEST_F(StoreLayoutTest, Windows1252CharactersTakeOneByteEach) {
  SetCall(m.BtyCall(), 'A', 'N', "0000001", 0,
          "Caf\xC3\xA9 \xE2\x82\xAC"
          "5");  // "Café €5"
  ASSERT_TRUE(PackStore(m));
  // é and € take one byte each, 0xE9 and 0x80, so the seven-character message ends in a zero at
  // its eighth byte. Reading converts them back to UTF-8 without a report.
  EXPECT_EQ(Bytes(2560 + 10, 8), (std::vector<int>{'C', 'a', 'f', 0xE9, ' ', 0x80, '5', 0}));

  m.txtBtyMsg.setText("");
  ASSERT_TRUE(InterpretStore(m));
  EXPECT_EQ(m.txtBtyMsg.text(),
            "Caf\xC3\xA9 \xE2\x82\xAC"
            "5");
  EXPECT_TRUE(reports().empty());
}

TEST_F(StoreLayoutTest, ACharacterWithoutAStoreByteStopsThePack) {
  m.txtNOMsg[1].setText("ok");
  m.txtNCMsg[3].setText("\xCE\xA9");  // Greek capital omega
  m.StoreImage.fill(0x5A);
  // The checks show that the pack works zone by zone, NO record then NC record. Zone 4's NO record
  // is written, but its NC record and zone 5's NO record stay zero after the initial clear. The
  // failure is reported once, under PackStore.
  EXPECT_FALSE(PackStore(m));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].module, "frmMain");
  EXPECT_EQ(reports()[0].procedure, "PackStore");
  EXPECT_EQ(Bytes(128 + 10, 3), (std::vector<int>{'o', 'k', 0}));  // packed before it
  EXPECT_EQ(m.StoreImage[128 * 3], 'A');                           // the record before it
  EXPECT_EQ(m.StoreImage[1280 + 128 * 3], 0);                      // cleared, never written
  EXPECT_EQ(m.StoreImage[128 * 4], 0);
}

TEST_F(StoreLayoutTest, PagerTypeIsSetBeforeTheMessage) {
  SetCall(m.NO(6).call(), 'N', 'F', "0101010", 2, "12 34");
  ASSERT_TRUE(PackStore(m));
  SetCall(m.NO(6).call(), 'A', 'N', "0000000", 0, "old text");

  std::vector<std::string> order;
  TriggerRef t = m.NO(6);
  // The type handler gets a side effect: it overwrites the message. Reading sets the type first
  // and the message after the other fields, so the text written by the handler is replaced and the
  // stored "12 34" wins.
  t.Type.onClick = [&] {
    order.push_back("type");
    t.Msg.setText("cleaned");  // as a numeric pager's type handler would
  };
  t.Baud.onClick = [&] { order.push_back("baud"); };
  t.RIC.onChange = [&] { order.push_back("ric"); };
  t.Func.onClick = [&] { order.push_back("func"); };
  t.Msg.onChange = [&] { order.push_back("msg"); };

  ASSERT_TRUE(InterpretStore(m));
  EXPECT_EQ(order, (std::vector<std::string>{"type", "msg", "baud", "ric", "func", "msg"}));
  EXPECT_EQ(t.Msg.text(), "12 34");
  EXPECT_EQ(t.Type.text(), "Num.");
}

// A function byte outside A to D costs its own call the function and nothing
// else: every other field and every other record is read, and the call is
// named for the user.
TEST_F(StoreLayoutTest, FunctionByteOutsideAToDKeepsOnlyThatFunction) {
  // 0, '@' just below 'A' and 'E' just above 'D' all fall outside the function range.
  for (uint8_t bad : {uint8_t{0}, uint8_t{'@'}, uint8_t{'E'}}) {
    SCOPED_TRACE(int(bad));
    SetCall(m.NO(2).call(), 'N', 'V', "0000333", 1, "333");
    SetCall(m.NC(2).call(), 'A', 'F', "0000444", 1, "444");
    SetCall(m.BtyCall(), 'A', 'F', "0000555", 2, "low");
    ASSERT_TRUE(PackStore(m));
    // Offset 9 is the function byte of zone 3's NO record and of the BtyCall record.
    m.StoreImage[128 * 2 + 9] = bad;
    m.StoreImage[2560 + 9] = bad;
    // The controls are then changed to other values with function D, so every field that is read
    // shows the change, and a function left unread stays D.
    for (int k : {1, 2})
      for (int nc : {0, 1}) SetCall(m.Trigger(nc, k).call(), 'A', 'N', "0000009", 3, "before");
    SetCall(m.BtyCall(), 'A', 'N', "0000009", 3, "before");
    Reporter().clear();

    EXPECT_TRUE(InterpretStore(m));
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(m.Unread.calls, (std::vector<std::string>{"zone 3 NO", "Battery"}));
    EXPECT_TRUE(m.Unread.rics.empty());
    // Zone 2's NO message was set to "before" and reads back as the empty text packed from the
    // fixture.
    EXPECT_EQ(m.txtNOMsg[1].text(), "");
    EXPECT_EQ(m.lstNOType[2].text(), "Num.");
    EXPECT_EQ(m.lstNOBaud[2].text(), "2400");
    EXPECT_EQ(m.txtNORIC[2].text(), "0000333");
    EXPECT_EQ(m.lstNOFunc[2].text(), "D");  // kept
    EXPECT_EQ(m.txtNOMsg[2].text(), "333");
    EXPECT_EQ(m.txtNCRIC[2].text(), "0000444");
    EXPECT_EQ(m.lstNCFunc[2].text(), "B");
    EXPECT_EQ(m.txtNCMsg[2].text(), "444");
    EXPECT_EQ(m.txtBtyRIC.text(), "0000555");
    EXPECT_EQ(m.lstBtyFunc.text(), "D");  // kept
    EXPECT_EQ(m.txtBtyMsg.text(), "low");
  }
}

// RIC bytes that give more than seven characters or a negative number are
// shown as they read and named.
TEST_F(StoreLayoutTest, GarbledRICIsShownAsItReadsAndNamed) {
  ASSERT_TRUE(PackStore(m));
  const uint8_t tooLong[7] = {'9', '9', '9', '9', '9', '9', ':'};  // ':' counts as ten
  const uint8_t negative[7] = {'0', '0', '0', '0', '0', '0', '/'};
  std::copy(std::begin(tooLong), std::end(tooLong), m.StoreImage.begin() + 1280 + 128 * 4 + 2);
  std::copy(std::begin(negative), std::end(negative), m.StoreImage.begin() + 2816 + 2);
  ASSERT_TRUE(InterpretStore(m));
  // Six nines plus ten give 10000000, eight characters, and '/' gives -1. Both RICs are shown and
  // listed in Unread.rics, and neither counts as an unread call.
  EXPECT_EQ(m.txtNCRIC[4].text(), "10000000");
  EXPECT_EQ(m.txtRstRIC.text(), "-0000001");
  EXPECT_EQ(m.Unread.rics, (std::vector<std::string>{"zone 5 NC RIC", "Reset RIC"}));
  EXPECT_TRUE(m.Unread.calls.empty());
}

TEST_F(StoreLayoutTest, StoreIsTheSameInBothLayouts) {
  SetCall(m.RstCall(), 'N', 'F', "1000000", 2, "9");
  SetCall(m.NC(7).call(), 'A', 'V', "0000777", 1, "zone 8 open");
  // The same calls, packed under each value of OldEEpromLayout over different earlier fills, must
  // give identical first 4096 bytes.
  m.OldEEpromLayout = true;
  ASSERT_TRUE(PackStore(m));
  const Store old = m.StoreImage;
  m.OldEEpromLayout = false;
  m.StoreImage.fill(0x11);
  ASSERT_TRUE(PackStore(m));
  EXPECT_TRUE(std::equal(old.begin(), old.begin() + 4096, m.StoreImage.begin()));
}

}  // namespace
}  // namespace zu10
