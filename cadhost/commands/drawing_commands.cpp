#include "commands.h"

#include "ads.h"
#include "command_runners.h"

namespace cadhost {

namespace {

struct CommandRow {
    const char* word;  // as keyword_of gives it
    void (*run)(Drawing&, TokenReader&);
};

constexpr CommandRow command_rows[] = {
    {"LAYER", run_layer}, {"PLINE", run_pline},   {"DONUT", run_donut},
    {"ARC", run_arc},     {"LIMMAX", run_limmax},
};

constexpr char not_a_command[] = "not a drawing command";

const CommandRow* find_command(const std::string& name)
{
    std::string word = keyword_of(name);
    for (const auto& row : command_rows)
        if (word == row.word) return &row;
    return nullptr;
}

}  // namespace

bool is_drawing_command(const std::string& name) { return find_command(name) != nullptr; }

Outcome run_drawing_command(Drawing& drawing, const std::vector<Value>& tokens)
{
    const CommandRow* row =
        (!tokens.empty() && tokens[0].type == RTSTR) ? find_command(tokens[0].text) : nullptr;
    if (!row) {
        std::string name = tokens.empty() ? std::string("?") : describe(tokens[0]);
        return {false, name + ": " + not_a_command};
    }
    TokenReader in(tokens);
    try {
        row->run(drawing, in);
    } catch (const Refusal& r) {
        return {false, std::string(row->word) + ": " + r.what()};
    }
    if (!in.notes().empty()) return {true, std::string(row->word) + ": " + in.notes()};
    return {};
}

}  // namespace cadhost
