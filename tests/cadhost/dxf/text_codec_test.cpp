// Label bytes to DXF values and back.
#include <gtest/gtest.h>

#include <string>

#include "text_codec.h"

using cadhost::dxf::decode_name;
using cadhost::dxf::decode_text;
using cadhost::dxf::encode_name;
using cadhost::dxf::encode_text;

namespace {

struct Case {
    std::string label;  // Latin-1 bytes
    std::string value;  // as written in the file
};

TEST(DxfText, EncodesAwkwardBytesSoTheyReadBackAsThemselves)
{
    const Case cases[] = {
        {"plain", "plain"},
        {"f\xFCr \xA0\xFF", "f\xFCr \xA0\xFF"},  // 0xA0-0xFF as they are
        {"A\x80"
         "B\x9F",
         "A\\U+0080B\\U+009F"},        // not the same in ANSI_1252
        {"a\nb\rc\x01", "a^Jb^Mc^A"},  // controls in caret notation
        {"x^y", "x^ y"},               // a real caret
        {"5%", "5%"},                  // a lone percent is safe
        {"%%d", "%%%%%%d"},            // would read as a degree sign
        {"%%%", "%%%%%%%%%"},
        {"\x7F", "\\U+007F"},
        {"C:\\U+0041", "C:\\U+005CU+0041"},  // would read as "A"
        {"C:\\dir", "C:\\dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode_text(c.label), c.value) << c.label;
        EXPECT_EQ(decode_text(c.value, false), c.label) << c.value;
    }
}

TEST(DxfText, LongValuesAreCutAtAWholeCharacter)
{
    for (const std::string unit : {"x", "\n", "\x85", "%"}) {
        std::string label;
        while (label.size() < 400) label += unit;
        std::string value = encode_text(label);
        EXPECT_LE(value.size(), 255u);
        EXPECT_GE(value.size(), 250u);
        std::string back = decode_text(value, false);
        EXPECT_EQ(label.substr(0, back.size()), back) << "unit " << unit;
    }
}

TEST(DxfText, DecodesCodesOfOtherPrograms)
{
    const Case cases[] = {
        {"30\xB0 \xB1"
         "1 \xD8"
         "5",
         "30%%d %%p1 %%C5"},
        {"A", "%%065"},
        {"\xE9", "\\U+00E9"},
        {"?", "\\U+20AC"},  // no Latin-1 byte for it
        {"%%u", "%%u"},     // formatting codes stay as written
        {"^a", "^a"},
        {"\\U+00G1", "\\U+00G1"},  // not an escape
        {"^", "^"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_text(c.value, false), c.label) << c.value;
    EXPECT_EQ(decode_text("f\xC3\xBCr \xE2\x82\xAC", true), "f\xFCr ?");
    EXPECT_EQ(decode_text("\xC3", true), "\xC3");  // broken UTF-8 stays as it is
}

TEST(DxfText, NamesKeepPercentAndCaretButEscapeControls)
{
    EXPECT_EQ(encode_name("A%%^\x85\t"), "A%%^\\U+0085\\U+0009");
    EXPECT_EQ(decode_name("A%%^\\U+0085\\U+0009", false), "A%%^\x85\t");
}

}  // namespace
