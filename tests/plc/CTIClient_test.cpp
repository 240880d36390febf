/*
 * Tests the CAMP protocol code in two layers. The CampFrame tests call the builders and parsers on
 * byte strings alone: a request is built and compared with its expected text, a reply is located
 * by FindReply and then handed to the parser for its command. The CTIClientTest tests run
 * CTIClient over a loopback connection to CampServer, which records each request and answers from
 * its register table unless a test has pushed a Script for that request first. Result buffers are
 * filled with 0x5A5A beforehand, so an element still holding it shows that nothing was stored
 * there.
 */
#include "plc/CTIClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plc/QORResults.h"
#include "support/CampServer.h"
#include "support/TempRegistry.h"

namespace {

// Frames without sockets: request bytes, sum check, finding and parsing replies.
class CampFrame : public ::testing::Test {
 protected:
  // The first member is constructed before the others and destroyed after them, so the temporary
  // registry spans the whole test.
  TempRegistry registry_;

  // The builder's return value becomes the length of the string, so a refused request, for which
  // it returns 0, comes back empty. For command "04" the words hold the number of registers
  // wanted, for "06" the values to write.
  static std::string Request(const char* command, int32_t address, std::vector<uint16_t> words) {
    char frame[camp::FrameSize];
    int32_t n =
        camp::BuildWordRequest(frame, sizeof frame, command, address, words.data(), int32_t(words.size()));
    return std::string(frame, size_t(n));
  }
  // Runs a reply through FindReply and ParseReadReply. A result of -99 means that no reply was
  // found, and out then keeps its old content; otherwise out receives as many words as the parser
  // reported, or none for a negative result.
  static int32_t Read(const std::string& bytes, std::vector<int16_t>* out) {
    camp::Reply reply;
    if (!camp::FindReply(bytes.data(), int32_t(bytes.size()), &reply)) return -99;
    int16_t words[camp::MaxWords];
    // The pattern goes into the whole array before parsing, because the check below looks at each
    // element and would otherwise compare uninitialised memory.
    std::fill(std::begin(words), std::end(words), int16_t(0x5A5A));
    int32_t n = camp::ParseReadReply(reply, words);
    out->assign(words, words + (n > 0 ? n : 0));
    if (n < 0) {
      for (int16_t w : words) EXPECT_EQ(w, 0x5A5A) << "stored from a bad reply";
    }
    return n;
  }
};

TEST_F(CampFrame, WorkedExampleReadOfOneRegister) {
  std::string frame = Request("04", 0x0010, {1});
  EXPECT_EQ(frame, "[0400000000100100010367]");
  unsigned sum = 0;
  // Characters 1 to 18 are summed, without "[" and the check digits. Eighteen times 48, the code
  // of "0", is 864; the digits 4, 1, 1 and 1 add 7, giving 871 or 0x0367, the four digits ahead of
  // "]".
  for (size_t i = 1; i <= 18; ++i) sum += uint8_t(frame[i]);
  EXPECT_EQ(sum, 871u);
}

// A body is the command in two digits, six zeros, the address in four digits, the number of words
// that follow in two, then four digits for each word. A read carries one word, the register count,
// so a read of 255 registers still has 01 there, followed by 00FF.
TEST_F(CampFrame, RequestsByteForByte) {
  struct Case {
    const char* command;
    int32_t address;
    std::vector<uint16_t> words;
    std::string body;  // between "[" and the sum check
  } cases[] = {
      {"04",
       1,
       {1},
       "04000000000101"
       "0001"},
      {"04",
       0xFFFF,
       {1},
       "04000000FFFF01"
       "0001"},
      {"04",
       0x1234,
       {255},
       "04000000123401"
       "00FF"},  // a 255-register read
      {"06",
       0x0010,
       {uint16_t(int16_t(-32767))},
       "06000000001001"
       "8001"},
      {"06",
       0x00AB,
       {0x1234, 0xFFFF, 0},
       "06000000"
       "00AB03"
       "1234FFFF0000"},
  };
  // The expected text comes from the test peer's own framing, so a sum computed wrongly in the
  // builder shows up here as well as a wrong body.
  for (const Case& c : cases)
    EXPECT_EQ(Request(c.command, c.address, c.words), CampServer::Frame(c.body)) << c.body;
}

// With 255 words the frame is 20 + 1020 = 1040 characters, and the sum no longer fits 16 bits; the
// check keeps its low four hex digits, so the frame length stays 20 + 4n.
TEST_F(CampFrame, SumCheckKeepsFourDigitsForTheLongestWrite) {
  std::vector<uint16_t> words(camp::MaxWords, 0xFFFF);
  std::string frame = Request("06", 0xFFFF, words);
  ASSERT_EQ(frame.size(), 20u + 4 * 255);
  unsigned sum = 0;
  // The loop stops before the last five characters, which are the four check digits and "]".
  for (size_t i = 1; i < frame.size() - 5; ++i) sum += uint8_t(frame[i]);
  ASSERT_GT(sum, 0xFFFFu);  // would need a fifth digit
  char tail[8];
  // Here the data gives 1020 times 70, or 71400, and the header 810. The sum is 72210, 0x11A12, of
  // which 1A12 is sent.
  std::snprintf(tail, sizeof tail, "%04X]", sum & 0xFFFF);
  EXPECT_EQ(frame.substr(frame.size() - 5), tail);
}

// Each field has a fixed width, and one digit more would shift whatever follows it. An address
// above 0xFFFF, a count above 255, a negative value or a buffer too short therefore gives 0
// characters instead of a frame.
TEST_F(CampFrame, FieldsThatWouldWidenAreRefused) {
  char frame[camp::FrameSize];
  uint16_t words[256] = {};
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "04", 0x10000, words, 1), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "04", -1, words, 1), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "06", 1, words, 256), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "06", 1, words, -1), 0);
  // One word needs 20 + 4 = 24 characters, so 23 is the largest size that must fail.
  EXPECT_EQ(camp::BuildWordRequest(frame, 23, "04", 1, words, 1), 0);  // buffer too small
  // The length has to be refused before the data is copied, since the empty literal does not hold
  // that many characters.
  EXPECT_EQ(camp::BuildRawRequest(frame, sizeof frame, 1, "", camp::MaxRawData + 1), 0);
}

TEST_F(CampFrame, RawRequest) {
  char frame[camp::FrameSize];
  // The two digits after the twelve zeros are the data length plus 10: 0C for the two characters
  // here. The 0x2A argument follows as two digits, and the data is sent as it is, not as hex.
  int32_t n = camp::BuildRawRequest(frame, sizeof frame, 0x2A, "AB", 2);
  EXPECT_EQ(std::string(frame, size_t(n)), CampServer::Frame("02"
                                                             "000000000000"
                                                             "0C"
                                                             "2A"
                                                             "AB"
                                                             "????"));
  camp::Reply reply;
  std::string answer = CampServer::Frame(
      "02000000000000"
      "0C2A"
      "XY"
      "????");
  ASSERT_TRUE(camp::FindReply(answer.data(), int32_t(answer.size()), &reply));
  char out[2] = {};
  // The caller says how many characters it wants. Success is reported as 1, not as the number of
  // characters copied.
  EXPECT_EQ(camp::ParseRawReply(reply, out, 2), 1);
  EXPECT_EQ(std::string(out, 2), "XY");
  char more[16];
  EXPECT_EQ(camp::ParseRawReply(reply, more, 16), ceBadReply);  // past the reply's end
  std::string error = CampServer::Frame(
      "02F00000000000"
      "0C2A"
      "XY"
      "????");
  ASSERT_TRUE(camp::FindReply(error.data(), int32_t(error.size()), &reply));
  // The "F" at position 3, counting "[" as 0, marks an error reply for raw requests too, even
  // though the data behind it is complete.
  EXPECT_EQ(camp::ParseRawReply(reply, out, 2), ceBadReply);
}

// Register digits are taken as 16-bit two's complement, so FFFF reads as -1 and 8000 as -32768.
// The return value is the count field of the reply, up to 255, and a count of 0 is a valid reply
// without data.
TEST_F(CampFrame, ReadRepliesAsSigned16Bits) {
  std::vector<int16_t> words;
  EXPECT_EQ(Read(CampServer::Frame("04000000001003"
                                   "FFFF7FFF8000"),
                 &words),
            3);
  EXPECT_EQ(words, (std::vector<int16_t>{-1, 32767, -32768}));
  EXPECT_EQ(Read(CampServer::Frame("04000000001001"
                                   "abcd"),
                 &words),
            1);  // digits in either case
  EXPECT_EQ(words[0], int16_t(0xABCD));
  std::string full =
      "04000000000"
      "1FF";
  for (int i = 0; i < 255; ++i) full += "0102";
  EXPECT_EQ(Read(CampServer::Frame(full), &words), 255);
  EXPECT_EQ(words[254], 0x0102);
  EXPECT_EQ(Read(CampServer::Frame("04000000001000"), &words), 0);
}

// Counting from "[" at 0, the error mark is at 3, the count at 13 and 14, and the data starts at
// 15. For n words "]" may come no earlier than 15 + 4n: with two words that is 23, and the short
// case has it at 22.
TEST_F(CampFrame, BadReadRepliesStoreNothing) {
  struct Case {
    std::string bytes;
    int32_t result;
  } cases[] = {
      {CampServer::Frame("04F00000001001"
                         "0001"),
       ceBadReply},  // error reply, whatever follows
      {"[04F]", ceBadReply},
      {"[04]", ceBadReply},            // no position 3
      {"[040000000010]", ceBadReply},  // no count
      {"[04000000001002"
       "0001000]",
       ceBadReply},  // one character short of 15 + 4n
      {"[04000000001002"
       "00010002]",
       2},  // every field there, sum not looked at
      {"[04000000001001"
       "00G1"
       "0000]",
       ceBadReply},  // not a digit
      {"[0400000000100Z"
       "0001"
       "0000]",
       ceBadReply},  // count not a digit
  };
  for (const Case& c : cases) {
    std::vector<int16_t> words;
    // The helper also checks, for each negative result, that the output array was left untouched;
    // a bad digit in a later word must not leave earlier words stored.
    EXPECT_EQ(Read(c.bytes, &words), c.result) << c.bytes;
  }
}

// A write reply returns its word as an unsigned value, so FFFF gives 65535 and negative results
// stay free for errors. The last case has three digits where four are needed.
TEST_F(CampFrame, WriteReplies) {
  camp::Reply reply;
  struct Case {
    std::string bytes;
    int32_t result;
  } cases[] = {
      {CampServer::Frame("06000000001001"
                         "0001"),
       1},
      {CampServer::Frame("06000000001001"
                         "FFFF"),
       0xFFFF},  // never mistaken for a socket error
      {CampServer::Frame("06F00000001001"
                         "0001"),
       ceBadReply},
      {"[06000000001001"
       "001]",
       ceBadReply},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(camp::FindReply(c.bytes.data(), int32_t(c.bytes.size()), &reply));
    EXPECT_EQ(camp::ParseWriteReply(reply), c.result) << c.bytes;
  }
}

// The reply runs from the last "[" ahead of a "]" up to that "]". A "]" without an opening bracket
// is skipped, an opening that was never closed is dropped in favour of the later one, and bytes
// behind the reply are ignored.
TEST_F(CampFrame, ReplyIsFoundBetweenItsBrackets) {
  const std::string good = CampServer::Frame(
      "04000000001001"
      "0042");
  std::vector<int16_t> words;
  for (const std::string& bytes : {"xx" + good, good + "[04F0", "12]" + good + "]]", "[04F" + good}) {
    EXPECT_EQ(Read(bytes, &words), 1) << bytes;
    EXPECT_EQ(words, std::vector<int16_t>{0x42}) << bytes;
  }
  camp::Reply reply;
  EXPECT_FALSE(camp::FindReply("]]]", 3, &reply));
  EXPECT_FALSE(camp::FindReply(good.data(), 0, &reply));
  // a full buffer without "]" is no reply, and nothing past it is looked at
  std::vector<char> full(camp::FrameSize, '[');
  EXPECT_FALSE(camp::FindReply(full.data(), int32_t(full.size()), &reply));
}

TEST_F(CampFrame, ReplySplitAtEveryPositionIsFoundOnlyWhenComplete) {
  const std::string bytes = "\r\n" + CampServer::Frame(
                                         "04000000001002"
                                         "FFFF7FFF");
  const size_t close = bytes.find(']');
  for (size_t k = 0; k <= bytes.size(); ++k) {
    camp::Reply reply;
    bool found = camp::FindReply(bytes.data(), int32_t(k), &reply);
    // The frame is 28 characters behind two others, so "]" is at index 29 and k must reach 30
    // before the reply may be reported.
    EXPECT_EQ(found, k > close) << k;
    std::vector<int16_t> words;
    if (found) {
      EXPECT_EQ(Read(bytes.substr(0, k), &words), 2);
    }
  }
}

// Builds a script that makes the peer behave in a given way, such as staying silent or closing,
// for the request it is used on.
CampServer::Script Doing(CampServer::Action action) {
  CampServer::Script s;
  s.action = action;
  return s;
}
// Builds a script whose text the peer sends exactly as given, so it can be malformed or
// unfinished.
CampServer::Script Sending(std::string reply) {
  CampServer::Script s;
  s.reply = std::move(reply);
  return s;
}

// The client on a real connection to the CAMP test peer.
class CTIClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Connect()); }
  // A failing test ends instead of hanging; a reply that is due never comes near the time-out,
  // even on a loaded machine.
  bool Connect(DWORD timeoutMs = 5000) {
    // Closing first lets a test call this again after the client has lost its connection, or to
    // start afresh with another time-out.
    client_.Close();
    if (client_.Connect("127.0.0.1", server_.Service().c_str()) != 0) return false;
    SetTimeOut(timeoutMs);
    return true;
  }
  // The time-out is an option of the socket, in milliseconds as a DWORD on Windows, so it has to
  // be set after connecting and again for each new socket.
  void SetTimeOut(DWORD ms) {
    client_.SetSockOpt(SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  }
  // Runs after each test of the fixture, so the framing of requests is checked even where a test
  // looks at the replies alone.
  void TearDown() override { EXPECT_EQ(server_.BadRequests(), 0) << "a request with a wrong length or sum"; }

  // Blocking read of count registers at address; elements not stored keep 0x5A5A.
  int32_t Read(int32_t address, int32_t count) {
    // Refilled before each read, so that a value left by an earlier read cannot pass for a newly
    // stored one.
    for (int32_t i = 0; i < 255; ++i) *results_.GetLongPtr(i) = 0x5A5A;
    return client_.ReadRegisters(results_, 1, address, count, 0);
  }
  int32_t Element(int32_t i) { return *results_.GetLongPtr(i); }
  // Gives an empty string when the peer has received nothing yet.
  std::string LastRequest() {
    auto r = server_.Requests();
    return r.empty() ? std::string() : r.back();
  }

  TempRegistry registry_;
  // Declared ahead of the client, so that the client is destroyed first and the peer outlives the
  // connection.
  CampServer server_;
  CTIClient client_{nullptr, 0, 0x0101};
  // 1020 bytes make 255 elements of four bytes, one for each register of the longest read.
  QORResults results_{1020, 0};
};

TEST_F(CTIClientTest, ReadOfOneRegisterSendsTheWorkedExample) {
  server_.SetRegister(0x10, 0xFFFF);
  EXPECT_EQ(client_.ReadRegister(results_, 1, 0x10, 0), 1);
  EXPECT_EQ(LastRequest(), "[0400000000100100010367]");
  EXPECT_EQ(Element(0), -1);
  server_.SetRegister(0x10, 0x7FFF);
  EXPECT_EQ(client_.ReadRegister(results_, 1, 0x10, 0), 1);
  EXPECT_EQ(Element(0), 32767);
  // The link test is an ordinary read of one register at address 1, as the next line shows, and a
  // valid reply to it counts as a working link.
  EXPECT_TRUE(client_.TestLink());
  EXPECT_EQ(LastRequest(), CampServer::Frame("04000000000101"
                                             "0001"));
}

TEST_F(CTIClientTest, ReadOf255RegistersStoresThemSigned) {
  // Each value lies between 0x8000 and 0x82FA and so has its top bit set; a missing sign extension
  // would show in any element.
  for (int32_t i = 0; i < 255; ++i) server_.SetRegister(0x100 + i, uint16_t(0x8000 + i * 3));
  EXPECT_EQ(Read(0x100, 255), 255);
  EXPECT_EQ(LastRequest(), CampServer::Frame("04000000010001"
                                             "00FF"));
  for (int32_t i = 0; i < 255; ++i) ASSERT_EQ(Element(i), int16_t(0x8000 + i * 3)) << i;
  // a buffer smaller than the reply keeps the words that fit
  QORResults small(8, 0);
  // Eight bytes hold two elements. The result is still the 255 registers of the reply, so it does
  // not tell how many were stored.
  EXPECT_EQ(client_.ReadRegisters(small, 1, 0x100, 255, 0), 255);
  EXPECT_EQ(*small.GetLongPtr(1), int16_t(0x8003));
}

// Elements are 32 bits wide but a register takes the low 16: -32767 is sent as 8001, 0x12345 as
// 2345 and -1 as FFFF.
TEST_F(CTIClientTest, WritesSendTheRegisters16Bits) {
  *results_.GetLongPtr(0) = -32767;
  EXPECT_EQ(client_.WriteRegister(results_, 1, 0x20, 0), 1);
  EXPECT_EQ(LastRequest(), CampServer::Frame("06000000002001"
                                             "8001"));
  EXPECT_EQ(server_.Register(0x20), 0x8001);
  *results_.GetLongPtr(0) = 0x12345;
  *results_.GetLongPtr(1) = -1;
  *results_.GetLongPtr(2) = 7;
  // The start address alone is held against the upper limit. Three registers from 0xFFFE run past
  // 0xFFFF, and the request is sent all the same.
  EXPECT_EQ(client_.WriteRegisters(results_, 1, 0xFFFE, 3, 0), 3);  // the peer reports the count
  EXPECT_EQ(LastRequest(), CampServer::Frame("06000000FFFE03"
                                             "2345FFFF0007"));
  EXPECT_EQ(server_.Register(0xFFFF), 0xFFFF);
  EXPECT_EQ(server_.Register(0x0000), 7);  // the peer's table wraps
}

// Memory type, address and count are checked before any traffic, for reads and writes alike.
// Address 0 is refused here although it would fit the four-digit field. Each case has a single
// wrong argument, so the order of the checks is not fixed by this test.
TEST_F(CTIClientTest, RefusedBeforeAnythingIsSent) {
  struct Case {
    int32_t type, address, count, result;
  } cases[] = {
      {2, 1, 1, ceBadMemoryType}, {0, 1, 1, ceBadMemoryType},    {1, 0, 1, ceBadAddress},
      {1, -1, 1, ceBadAddress},   {1, 0x10000, 1, ceBadAddress}, {1, 1, 256, ceTooManyItems},
      {1, 1, -1, ceTooManyItems},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(client_.ReadRegisters(results_, c.type, c.address, c.count, 0), c.result) << c.address;
    EXPECT_EQ(client_.WriteRegisters(results_, c.type, c.address, c.count, 0), c.result) << c.address;
  }
  EXPECT_EQ(client_.ReadRegister(results_, 2, 1, 0), ceBadMemoryType);
  EXPECT_EQ(client_.WriteRegister(results_, 1, 0x10000, 0), ceBadAddress);
  // Relies on no valid request having been sent so far; the read below has to stay after it.
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(Read(0xFFFF, 1), 1);  // the highest address that fits
}

// A reply that arrives but cannot be used gives ceBadReply and leaves the connection open, as the
// plain read following each case shows. In the case with count 4, "]" would have to be at 31 or
// later but is at 27.
TEST_F(CTIClientTest, BadRepliesAreRefusedAndStoreNothing) {
  // Longer than the receive buffer and without "]", so 50 characters are still on their way when
  // the client gives up on the reply.
  std::string full(camp::FrameSize + 50, '0');
  full[0] = '[';
  struct Case {
    const char* what;
    CampServer::Script script;
  } cases[] = {
      {"error reply", Doing(CampServer::Action::Error)},
      {"F at 3 with good data", Sending(CampServer::Frame("04F0000000100200010002"))},
      {"one character short", Sending("[040000000010020001000]")},
      {"count beyond the data", Sending(CampServer::Frame("0400000000100400010002"))},
      {"no digits", Sending("[04000000001002zzzzzzzz0000]")},
      {"buffer full without ]", Sending(full)},
  };
  server_.SetRegister(0x10, 0x1111);
  server_.SetRegister(0x11, 0x2222);
  for (const Case& c : cases) {
    server_.Push(c.script);
    EXPECT_EQ(Read(0x10, 2), ceBadReply) << c.what;
    EXPECT_EQ(Element(0), 0x5A5A) << c.what;
    EXPECT_EQ(Element(1), 0x5A5A) << c.what;
    // what the peer sent beyond the reply does not spoil the next one
    ASSERT_TRUE(server_.WaitForHandled(server_.Requests().size()));
    // No script is queued now, so the peer answers from its table. The wait above lets it finish
    // sending the bad reply first, so that leftovers are there to be dealt with.
    EXPECT_EQ(Read(0x10, 2), 2) << c.what;
    EXPECT_EQ(Element(1), 0x2222) << c.what;
  }
  server_.Push(Doing(CampServer::Action::Error));
  *results_.GetLongPtr(0) = 1;
  EXPECT_EQ(client_.WriteRegister(results_, 1, 0x10, 0), ceBadReply);
  server_.Push(Sending("[06000000001001001]"));
  EXPECT_EQ(client_.WriteRegister(results_, 1, 0x10, 0), ceBadReply);
  server_.Push(Doing(CampServer::Action::Error));
  EXPECT_FALSE(client_.TestLink());
}

TEST_F(CTIClientTest, ReplySplitAtEveryPositionIsParsedOnceComplete) {
  server_.SetRegister(0x30, 0xFFFF);
  server_.SetRegister(0x31, 0x7FFF);
  // Two registers make a frame of 28 characters, so cuts at 1 to 27 cover each way to split it in
  // two.
  const size_t length = 20 + 4 * 2;
  for (size_t k = 1; k < length; ++k) {
    CampServer::Script split;
    split.splits = {k};
    server_.Push(split);
    ASSERT_EQ(Read(0x30, 2), 2) << k;
    EXPECT_EQ(Element(0), -1) << k;
    EXPECT_EQ(Element(1), 32767) << k;
  }
  CampServer::Script bytewise;
  // With all 27 cuts in one script the reply arrives in 28 pieces of one character, and the client
  // must go on receiving until "]" is there.
  for (size_t k = 1; k < length; ++k) bytewise.splits.push_back(k);
  server_.Push(bytewise);
  EXPECT_EQ(Read(0x30, 2), 2);
  EXPECT_EQ(Element(1), 32767);
}

// Whatever precedes or follows the reply must affect neither this read nor the next. A
// one-register reply is 24 characters long, so the cut at 24 separates it exactly from the frame
// fragment behind it.
TEST_F(CTIClientTest, BytesAroundTheReplyAreNotPartOfIt) {
  server_.SetRegister(0x40, 0x0042);
  struct Case {
    std::string before, after;
    std::vector<size_t> splits;
  } cases[] = {
      {"\r\n", "", {}},
      {"xx]", "", {1}},                      // a stray "]" ahead of the reply
      {"[04F", "", {}},                      // the start of a reply that never ended
      {"", "\r\n", {}},                      //
      {"", "[04F00000004001FFFF0000]", {}},  // a whole frame behind it, in the same piece
      {"", "[040000000040017777", {24}},     // part of a frame that comes after the reply
  };
  for (const Case& c : cases) {
    CampServer::Script script;
    script.before = c.before;
    script.after = c.after;
    script.splits = c.splits;
    server_.Push(script);
    EXPECT_EQ(client_.ReadRegister(results_, 1, 0x40, 0), 1) << c.before << c.after;
    EXPECT_EQ(Element(0), 0x42);
    ASSERT_TRUE(server_.WaitForHandled(server_.Requests().size()));
    // A different register with a different value, so that an answer built from leftover bytes,
    // such as FFFF or the old 0042, would be noticed.
    server_.SetRegister(0x41, 0x0043);
    EXPECT_EQ(client_.ReadRegister(results_, 1, 0x41, 0), 1) << c.before << c.after;
    EXPECT_EQ(Element(0), 0x43) << c.before << c.after;
  }
}

// A request whose reply did not come whole ends its connection: the rest may still arrive.
TEST_F(CTIClientTest, SilenceAndAClosedConnectionAreSocketErrorsThatEndTheConnection) {
  // Short, because the test has to sit through this time-out twice.
  SetTimeOut(100);
  server_.Push(Doing(CampServer::Action::Silence));
  EXPECT_EQ(Read(0x10, 1), ceSocketError);
  // The error code has to survive the closing of the socket, since the caller reads it after the
  // request has returned.
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  EXPECT_EQ(Element(0), 0x5A5A);
  EXPECT_EQ(client_.Socket(), INVALID_SOCKET);
  // Without a new Connect the client does not reconnect by itself; the request fails at once.
  EXPECT_EQ(Read(0x10, 1), ceSocketError);  // no socket

  ASSERT_TRUE(Connect(100));
  server_.Push(Sending("[0400000000"));  // half a reply, then silence
  EXPECT_EQ(Read(0x10, 1), ceSocketError);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  EXPECT_EQ(client_.Socket(), INVALID_SOCKET);

  ASSERT_TRUE(Connect());
  server_.Push(Doing(CampServer::Action::Close));
  EXPECT_EQ(Read(0x10, 1), ceSocketError);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);  // a code that makes the device reconnect
  EXPECT_EQ(Element(0), 0x5A5A);
  EXPECT_EQ(client_.Socket(), INVALID_SOCKET);

  // The lost connections leave nothing behind in the client: after a new Connect a read works as
  // usual.
  ASSERT_TRUE(Connect());
  server_.SetRegister(0x10, 0x0123);
  EXPECT_EQ(Read(0x10, 1), 1);
  EXPECT_EQ(Element(0), 0x0123);
}

// Nothing in a CAMP reply says which request it answers: a reply that comes after its request
// gave up must never be taken for the reply to the next one.
TEST_F(CTIClientTest, AReplyThatComesAfterItsRequestGaveUpIsNeverTakenForTheNext) {
  SetTimeOut(100);
  server_.SetRegister(0x10, 0x1234);
  server_.Push(Doing(CampServer::Action::Silence));
  EXPECT_EQ(Read(0x10, 1), ceSocketError);
  // the peer answers the first request late, just ahead of its answer to the second
  CampServer::Script late;
  // A well-formed reply for the same address and count, with another value. A client that had kept
  // its socket would accept it and store 0x6666.
  late.before = CampServer::Frame(
      "04000000001001"
      "6666");
  server_.Push(late);
  SetTimeOut(5000);
  // The first request ended the connection, so this one has to fail, and the late value has no way
  // into the results.
  EXPECT_NE(Read(0x10, 1), 1);
  EXPECT_EQ(Element(0), 0x5A5A);
}

// With the last argument at 1 the call returns once the request is sent, giving the 24 characters
// instead of a register count. The reply is picked up when OnSocketEvent is given the
// notification, here by the test itself instead of a window message.
TEST_F(CTIClientTest, AsynchronousReadIsAnsweredThroughTheSocketEvent) {
  server_.SetRegister(0x50, 0xFFFE);
  EXPECT_EQ(client_.ReadRegisters(results_, 1, 0x50, 1, 1), 24);  // characters sent
  // The peer must have sent its reply before the read event is handed over, or there might be
  // nothing to receive.
  ASSERT_TRUE(server_.WaitForHandled(1));
  int32_t result = 0;
  EXPECT_EQ(client_.OnSocketEvent(results_, &result, 1, WSAMAKESELECTREPLY(FD_READ, 0)), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Element(0), -2);
  // A close notification returns the event itself, and a notification carrying an error returns
  // that error code; neither is parsed as a reply.
  EXPECT_EQ(client_.OnSocketEvent(results_, &result, 1, WSAMAKESELECTREPLY(FD_CLOSE, 0)), FD_CLOSE);
  EXPECT_EQ(client_.OnSocketEvent(results_, &result, 1, WSAMAKESELECTREPLY(FD_READ, WSAECONNRESET)),
            WSAECONNRESET);

  server_.Push(Doing(CampServer::Action::Error));
  EXPECT_EQ(client_.ReadRegister(results_, 1, 0x50, 1), 24);
  ASSERT_TRUE(server_.WaitForHandled(2));
  // A return of 1 says that a reply was dealt with, while its outcome, here an error, is in
  // result. Both have to be checked.
  EXPECT_EQ(client_.OnSocketEvent(results_, &result, 1, WSAMAKESELECTREPLY(FD_READ, 0)), 1);
  EXPECT_EQ(result, ceBadReply);
  // the next blocking request works on the socket the notifications left non-blocking
  EXPECT_EQ(Read(0x50, 1), 1);
  EXPECT_EQ(Element(0), -2);
}

// For four characters the length field is 0E, again the data length plus 10. The first argument
// has to fit two hex digits, so 0x100 is refused with the same code as too much data.
TEST_F(CTIClientTest, RawRequest) {
  char reply[4] = {};
  EXPECT_EQ(client_.RawRequest(0x2A, "ABCD", 4, reply, 4), 1);  // the peer echoes the data
  EXPECT_EQ(LastRequest(), CampServer::Frame("02000000000000"
                                             "0E2A"
                                             "ABCD"
                                             "????"));
  EXPECT_EQ(std::string(reply, 4), "ABCD");
  server_.Push(Doing(CampServer::Action::Error));
  EXPECT_EQ(client_.RawRequest(0x2A, "ABCD", 4, reply, 4), ceBadReply);
  EXPECT_EQ(client_.RawRequest(0x100, "", 0, reply, 0), ceTooManyItems);
  EXPECT_EQ(client_.RawRequest(1, "", camp::MaxRawData + 1, reply, 0), ceTooManyItems);
}

}  // namespace
