#include "plc/CTIClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/CampServer.h"

namespace {

// Frames without sockets: request bytes, sum check, finding and parsing replies.
class CampFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[] = "/tmp/tavrel-campframe-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    registry_ = path;
    setenv("TAVREL_REGISTRY", path, 1);
  }
  void TearDown() override { std::remove(registry_.c_str()); }

  static std::string Request(const char* command, int32_t address, std::vector<uint16_t> words) {
    char frame[camp::FrameSize];
    int32_t n =
        camp::BuildWordRequest(frame, sizeof frame, command, address, words.data(), int32_t(words.size()));
    return std::string(frame, size_t(n));
  }
  static int32_t Read(const std::string& bytes, std::vector<int16_t>* out) {
    camp::Reply reply;
    if (!camp::FindReply(bytes.data(), int32_t(bytes.size()), &reply)) return -99;
    int16_t words[camp::MaxWords];
    std::fill(std::begin(words), std::end(words), int16_t(0x5A5A));
    int32_t n = camp::ParseReadReply(reply, words);
    out->assign(words, words + (n > 0 ? n : 0));
    if (n < 0) {
      for (int16_t w : words) EXPECT_EQ(w, 0x5A5A) << "stored from a bad reply";
    }
    return n;
  }
  std::string registry_;
};

TEST_F(CampFrame, WorkedExampleReadOfOneRegister) {
  std::string frame = Request("04", 0x0010, {1});
  EXPECT_EQ(frame, "[0400000000100100010367]");
  unsigned sum = 0;
  for (size_t i = 1; i <= 18; ++i) sum += uint8_t(frame[i]);
  EXPECT_EQ(sum, 871u);
}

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
  for (const Case& c : cases)
    EXPECT_EQ(Request(c.command, c.address, c.words), CampServer::Frame(c.body)) << c.body;
}

TEST_F(CampFrame, SumCheckKeepsFourDigitsForTheLongestWrite) {
  std::vector<uint16_t> words(camp::MaxWords, 0xFFFF);
  std::string frame = Request("06", 0xFFFF, words);
  ASSERT_EQ(frame.size(), 20u + 4 * 255);
  unsigned sum = 0;
  for (size_t i = 1; i < frame.size() - 5; ++i) sum += uint8_t(frame[i]);
  ASSERT_GT(sum, 0xFFFFu);  // would need a fifth digit
  char tail[8];
  std::snprintf(tail, sizeof tail, "%04X]", sum & 0xFFFF);
  EXPECT_EQ(frame.substr(frame.size() - 5), tail);
}

TEST_F(CampFrame, FieldsThatWouldWidenAreRefused) {
  char frame[camp::FrameSize];
  uint16_t words[256] = {};
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "04", 0x10000, words, 1), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "04", -1, words, 1), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "06", 1, words, 256), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, sizeof frame, "06", 1, words, -1), 0);
  EXPECT_EQ(camp::BuildWordRequest(frame, 23, "04", 1, words, 1), 0);  // buffer too small
  EXPECT_EQ(camp::BuildRawRequest(frame, sizeof frame, 1, "", camp::MaxRawData + 1), 0);
}

TEST_F(CampFrame, RawRequest) {
  char frame[camp::FrameSize];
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
  EXPECT_EQ(camp::ParseRawReply(reply, out, 2), 1);
  EXPECT_EQ(std::string(out, 2), "XY");
  char more[16];
  EXPECT_EQ(camp::ParseRawReply(reply, more, 16), camp::BadReply);  // past the reply's end
  std::string error = CampServer::Frame(
      "02F00000000000"
      "0C2A"
      "XY"
      "????");
  ASSERT_TRUE(camp::FindReply(error.data(), int32_t(error.size()), &reply));
  EXPECT_EQ(camp::ParseRawReply(reply, out, 2), camp::BadReply);
}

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

TEST_F(CampFrame, BadReadRepliesStoreNothing) {
  struct Case {
    std::string bytes;
    int32_t result;
  } cases[] = {
      {CampServer::Frame("04F00000001001"
                         "0001"),
       camp::BadReply},  // error reply, whatever follows
      {"[04F]", camp::BadReply},
      {"[04]", camp::BadReply},            // no position 3
      {"[040000000010]", camp::BadReply},  // no count
      {"[04000000001002"
       "0001000]",
       camp::BadReply},  // one character short of 15 + 4n
      {"[04000000001002"
       "00010002]",
       2},  // every field there, sum not looked at
      {"[04000000001001"
       "00G1"
       "0000]",
       camp::BadReply},  // not a digit
      {"[0400000000100Z"
       "0001"
       "0000]",
       camp::BadReply},  // count not a digit
  };
  for (const Case& c : cases) {
    std::vector<int16_t> words;
    EXPECT_EQ(Read(c.bytes, &words), c.result) << c.bytes;
  }
}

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
       camp::BadReply},
      {"[06000000001001"
       "001]",
       camp::BadReply},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(camp::FindReply(c.bytes.data(), int32_t(c.bytes.size()), &reply));
    EXPECT_EQ(camp::ParseWriteReply(reply), c.result) << c.bytes;
  }
}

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
    EXPECT_EQ(found, k > close) << k;
    std::vector<int16_t> words;
    if (found) {
      EXPECT_EQ(Read(bytes.substr(0, k), &words), 2);
    }
  }
}

}  // namespace
