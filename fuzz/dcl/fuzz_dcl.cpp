// Fuzz target for the dialog engine: the input is DCL text, optionally followed
// by a line "%%" and dialog input lines that every dialog of the file is run with.
#include "dcl.h"
#include "dcl_parser.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace {

using cadhost::dcl::DialogHost;

struct FuzzIO : cadhost::dcl::DialogIO {
    DialogHost& host;
    std::deque<std::string> lines;

    FuzzIO(DialogHost& h, std::deque<std::string> script) : host(h), lines(std::move(script)) {}

    std::optional<std::string> next_line(const std::string&) override
    {
        if (lines.empty()) return std::nullopt;
        std::string l = lines.front();
        lines.pop_front();
        return l;
    }
    void print(const std::string&) override {}
    // Acts like an application: writes tiles back and sometimes ends the dialog.
    void run_action(int handle, const std::string& key, const std::string& value, int) override
    {
        host.set_tile(handle, key, value + "0");
        host.get_tile(handle, key);
        if (value.size() % 3 == 1) host.done(handle, static_cast<int>(value.size()));
    }
    bool interactive() const override { return lines.size() % 2 == 1; }
};

std::deque<std::string> split_lines(const std::string& text)
{
    std::deque<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = input.find("\n%%\n");
    std::string dcl = input.substr(0, cut);
    std::string script = cut == std::string::npos ? "" : input.substr(cut + 4);

    DialogHost host;
    std::string error;
    int id = host.load_text("fuzz.dcl", dcl, error);
    if (id < 0) return 0;
    cadhost::dcl::DefinitionMap defs;
    cadhost::dcl::parse_dcl(dcl, "fuzz.dcl", defs, error);
    std::deque<std::string> lines = split_lines(script);
    for (const auto& [name, def] : defs) {
        int handle = host.new_dialog(id, name, error);
        if (handle <= 0) continue;
        for (const std::string& line : lines) host.set_action(handle, line.substr(0, line.find('=')));
        FuzzIO io(host, lines);
        host.start(handle, io);
        host.get_tile(handle, "accept");
    }
    host.unload(id);
    return 0;
}
