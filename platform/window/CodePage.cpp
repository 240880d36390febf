// The program's texts are bytes in the Windows code page 1252; Qt holds Unicode. One byte is one
// character both ways, so a text nobody changed keeps its bytes and a byte limit is a character limit.
#include <QTextDocument>
#include <QValidator>
#include <array>

#include "platform/window/WindowImpl.h"

namespace {

// 0x80..0x9F; the five bytes 1252 leaves undefined stand for the control characters of the same
// number, as Windows maps them.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QChar CharOf1252(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return QChar(kHigh[byte - 0x80]);
  return QChar(char16_t(byte));
}

int ByteOf1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return int(0x80 + i);
  return -1;
}

bool Fits1252(const QString& text) {
  for (QChar c : text)
    if (c.isSurrogate() || ByteOf1252(c.unicode()) < 0) return false;
  return true;
}

QString FromBytes(const char* text) {
  QString s;
  if (!text) return s;
  for (const char* p = text; *p; ++p) s.append(CharOf1252(uint8_t(*p)));
  return s;
}

// A character 1252 cannot hold becomes "?", as Windows converts it; typing never gets one this far.
std::string ToBytes(const QString& text) {
  std::string s;
  s.reserve(size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    int b = c.isSurrogate() ? -1 : ByteOf1252(c.unicode());
    s.push_back(b > 0 ? char(b) : '?');
  }
  return s;
}

namespace {
// Refuses an edit that would put a character outside 1252 into the text, or more bytes than the limit.
class T1252Validator : public QValidator {
 public:
  T1252Validator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override {
    if (!Fits1252(input)) return Invalid;
    if (limit_ > 0 && input.size() > limit_) return Invalid;
    return Acceptable;
  }

 private:
  int limit_;
};
}  // namespace

QValidator* Make1252Validator(int byteLimit, QObject* parent) {
  return new T1252Validator(byteLimit, parent);
}

QString PlainTextForQt(const QString& text) {
  // Qt guesses rich text from the text itself; a program text is never markup.
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
