/*
 * Checks that Windows-1252, UTF-8 and UTF-16 text convert into one another without loss where a
 * character exists on both sides, and with a replacement where it does not.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(CodePage, AnsiIsWindows1252AndEveryByteSurvives) {
  EXPECT_EQ(LocaleStringToUTF8String("\x80\x8A\x93\x99\x9F\xE9"), "€Š“™Ÿé");
  // Omega and the emoji have no Windows-1252 byte; one question mark stands for a character, not
  // for a byte of its UTF-8 form.
  EXPECT_EQ(Utf8ToAnsi("Ω😀é"), "??\xE9");

  // Windows-1252 leaves five byte values, such as 0x81, without a character, and they must survive
  // the round trip too.
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToAnsi(LocaleStringToUTF8String(bytes)), bytes);
  EXPECT_EQ(WideToAnsi(AnsiToWide(bytes)), bytes);
}

TEST(CodePage, MalformedTextIsReplacedWithoutLosingWhatFollows) {
  EXPECT_EQ(Utf8ToWide("aé日😀"), u"aé日😀");
  EXPECT_EQ(WideToUtf8(u"aé日😀"), "aé日😀");

  EXPECT_EQ(Utf8ToWide("\xE6\x97x"), u"\uFFFDx");
  EXPECT_EQ(Utf8ToWide("x\xF0\x9F"), u"x\uFFFD");
  EXPECT_EQ(Utf8ToWide("\xE0\x80\xAFx"), u"\uFFFDx") << "an overlong form of '/'";
  EXPECT_EQ(WideToUtf8(std::u16string{0xD83D, u'x', 0xDE00}), "\uFFFDx\uFFFD");
}

}  // namespace
}  // namespace zq
