// The reader: how plot bytes are cut into instructions and what ended each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_ads.h"
#include "reader.h"
#include "state.h"
#include "plot_run.h"

namespace {

struct Read {
    std::string stored;
    instruction_end ended_by;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) { *os << '"' << r.stored << "\" end " << r.ended_by; }

// Reads instructions as the interpreter loop does, until the end of the file.
std::vector<Read> read_all(const std::string& bytes)
{
    load_interpreter();
    std::vector<Read> out;
    std::FILE* f = open_bytes(bytes);
    while (!std::feof(f)) {
        EXPECT_EQ(read_instruction(f), 0);
        out.push_back({std::string(interpreter_state.instruction, interpreter_state.instruction_length),
                       interpreter_state.ended_by});
        EXPECT_EQ(interpreter_state.instruction[interpreter_state.instruction_length], '\0');
    }
    std::fclose(f);
    return out;
}

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<Read> expected;
};

const std::string long_pairs = [] {
    std::string s;
    while (s.size() < 300) s += "1234,5678,";
    return s;
}();

const ReaderCase reader_cases[] = {
    {"terminators",
     "PA10,20;PD30,40;",
     {{"PA10,20", END_TERMINATOR}, {"PD30,40", END_TERMINATOR}, {"", END_EOF}}},
    {"letter pair opens the next",
     "PA10,20PD30,40;",
     {{"PA10,20PD", END_LETTER_PAIR}, {"PD30,40", END_TERMINATOR}, {"", END_EOF}}},
    {"spaces become commas", "PA 100 200;", {{"PA,100,200", END_TERMINATOR}, {"", END_EOF}}},
    {"separator run is one comma", "PA100 , ,200;", {{"PA100,200", END_TERMINATOR}, {"", END_EOF}}},
    {"commas after a stored comma dropped", "PA,,,1;", {{"PA,1", END_TERMINATOR}, {"", END_EOF}}},
    {"letter pairs chain",
     "PUPD;",
     {{"PUP", END_LETTER_PAIR}, {"UPD", END_LETTER_PAIR}, {"PD", END_TERMINATOR}, {"", END_EOF}}},
    {"line ends after the last instruction", "IN;\r\n", {{"IN", END_TERMINATOR}, {",", END_EOF}}},
    {"leading space", " PA1,2;", {{",PA", END_LETTER_PAIR}, {"PA1,2", END_TERMINATOR}, {"", END_EOF}}},
    {"line feed inside", "PD1,2\n3,4;", {{"PD1,2,3,4", END_TERMINATOR}, {"", END_EOF}}},
    {"CR LF inside", "PD1,2,\r\n3,4;", {{"PD1,2,3,4", END_TERMINATOR}, {"", END_EOF}}},
    {"tab", "PA1\t2;", {{"PA1,2", END_TERMINATOR}, {"", END_EOF}}},
    {"plus is never stored", "PA+100,+200;", {{"PA,100,200", END_TERMINATOR}, {"", END_EOF}}},
    {"a mixed run is one comma", "PA1 \t,\r\n + 2;", {{"PA1,2", END_TERMINATOR}, {"", END_EOF}}},
    {"wrapped list at the end of the file", "PD1,2\r\n3,4", {{"PD1,2,3,4", END_EOF}}},
    {"letter pair after a line break",
     "PA1,2\r\nPD3,4;",
     {{"PA1,2,PD", END_LETTER_PAIR}, {"PD3,4", END_TERMINATOR}, {"", END_EOF}}},
    {"wrapped after a letter pair",
     "PA1PD2\n3;",
     {{"PA1PD", END_LETTER_PAIR}, {"PD2,3", END_TERMINATOR}, {"", END_EOF}}},
    {"wrapped list before a label",
     "PD1,2\nLB12 3\x03",
     {{"PD1,2,LB", END_LETTER_PAIR}, {"LB12,3", END_ETX}, {"", END_EOF}}},
    // After PE, LB and lb the handler reads the stream on: bytes end the
    // instruction there as they always did.
    {"line end after LB", "LB1\r\n2\x03", {{"LB1", END_LINE}, {",2", END_ETX}, {"", END_EOF}}},
    {"plus after lb", "lb1+2\x03", {{"lb1", END_OTHER}, {"2", END_ETX}, {"", END_EOF}}},
    {"tab in PE data", "PE\t<;", {{"PE", END_OTHER}, {"<", END_FLAG}, {"", END_TERMINATOR}, {"", END_EOF}}},
    {"PE after a line end",
     "PA1\nPE\n;",
     {{"PA1,PE", END_LETTER_PAIR}, {"PE", END_LINE}, {"", END_TERMINATOR}, {"", END_EOF}}},
    {"end of text", "LB12 34\x03", {{"LB12,34", END_ETX}, {"", END_EOF}}},
    {"label starting with letters",
     "LBAB\x03",
     {{"LBA", END_LETTER_PAIR}, {"BAB", END_LETTER_PAIR}, {"AB", END_ETX}, {"", END_EOF}}},
    {"flags are stored and end",
     "PE<=\xBF;",
     {{"PE<", END_FLAG}, {"=", END_FLAG}, {"", END_OTHER}, {"", END_TERMINATOR}, {"", END_EOF}}},
    {"high bytes end",
     "PA1\xE9\xFF"
     "2;",
     {{"PA1", END_OTHER}, {"", END_OTHER}, {"2", END_TERMINATOR}, {"", END_EOF}}},
    {"NUL byte ends",
     std::string("PA1\0,2;", 7),
     {{"PA1", END_OTHER}, {",2", END_TERMINATOR}, {"", END_EOF}}},
    {"end of file mid-instruction", "PA10,2", {{"PA10,2", END_EOF}}},
    {"exponent letter stays inside", "PA1e3,0;", {{"PA1e3,0", END_TERMINATOR}, {"", END_EOF}}},
    {"pending pair at end of file", "PA1PD", {{"PA1PD", END_LETTER_PAIR}, {"PD", END_EOF}}},
    {"empty file", "", {{"", END_EOF}}},
    {"past the old 258-byte limit",
     "PD" + long_pairs + ";",
     {{"PD" + long_pairs, END_TERMINATOR}, {"", END_EOF}}},
};

TEST(Reader, CutsStreamsIntoInstructions)
{
    for (const auto& c : reader_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_all(c.bytes), c.expected);
    }
}

TEST(Reader, EndOfTextIsFlagged)
{
    load_interpreter();
    std::FILE* f = open_bytes("LB12\x03"
                              "PA;");
    read_instruction(f);
    EXPECT_EQ(interpreter_state.etx_seen, 1);
    read_instruction(f);
    EXPECT_EQ(interpreter_state.etx_seen, 0);
    std::fclose(f);
}

// The limit counts every byte read for one instruction, dropped separators
// included, the letters carried over from the instruction before not.
TEST(Reader, LengthLimit)
{
    const size_t limit = MAX_INSTRUCTION_BYTES;
    struct LimitCase {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {
        {"terminator is the last byte allowed", "XX" + std::string(limit - 3, '1') + ";", 0},
        {"one byte more", "XX" + std::string(limit - 2, '1') + ";", -1},
        {"dropped separators count", "XX1" + std::string(limit - 4, ' ') + ";", 0},
        {"dropped separators past the limit", "XX1" + std::string(limit - 3, ' ') + ";", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_interpreter();
        std::FILE* f = open_bytes(c.bytes);
        EXPECT_EQ(read_instruction(f), c.result);
        std::fclose(f);
        EXPECT_EQ(fake_ads::calls("alert").size(), c.result == 0 ? 0u : 1u);
    }

    // Pending letters are not counted: "A1" + the pair "PD" opens the long one.
    load_interpreter();
    std::string bytes = "A1PD" + std::string(limit - 1, '1') + ";";
    std::FILE* f = open_bytes(bytes);
    ASSERT_EQ(read_instruction(f), 0);
    EXPECT_EQ(std::string(interpreter_state.instruction), "A1PD");
    ASSERT_EQ(read_instruction(f), 0);
    EXPECT_EQ(interpreter_state.instruction_length, limit + 1);
    EXPECT_EQ(interpreter_state.ended_by, END_TERMINATOR);
    std::fclose(f);
}

}  // namespace
