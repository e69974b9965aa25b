#include "long_options.h"

#include <cstring>

namespace cadhost {
namespace {

constexpr char unknown_option_msg[] = "unknown option ";
constexpr char ambiguous_option_msg[] = "ambiguous option ";
constexpr char takes_no_value_msg[] = " takes no value";
constexpr char option_msg[] = "option ";

// The long options whose names begin with the typed name (before any '='):
// the one of that exact name alone when there is one.
std::vector<const option*> matches(const char* typed, const option* long_options)
{
    std::string name(typed, std::strcspn(typed, "="));
    std::vector<const option*> found;
    for (const option* o = long_options; o->name; ++o) {
        if (name == o->name) return {o};
        if (std::strncmp(o->name, name.c_str(), name.size()) == 0) found.push_back(o);
    }
    return found;
}

// The name of the option whose value is missing, as the user spelled its kind.
std::string name_of(int key, const char* element, const option* long_options)
{
    if (std::strncmp(element, "--", 2) == 0) {
        std::vector<const option*> found = matches(element + 2, long_options);
        if (found.size() == 1) return std::string("--") + found[0]->name;
    }
    return std::string("-") + static_cast<char>(key);
}

// Why getopt_long refused the element it has just read.
std::string refusal(int key, const char* element, const option* long_options)
{
    bool is_long = std::strncmp(element, "--", 2) == 0;
    std::vector<const option*> found =
        is_long ? matches(element + 2, long_options) : std::vector<const option*>();
    // A short letter's refusal names the letter; the element may be an earlier one.
    if (key != 0 && !(found.size() == 1 && found[0]->val == key && std::strchr(element, '=')))
        return unknown_option_msg + std::string("-") + static_cast<char>(key);
    std::string typed(element, std::strcspn(element, "="));
    if (found.size() == 1) return option_msg + std::string("--") + found[0]->name + takes_no_value_msg;
    if (found.empty()) return unknown_option_msg + typed;
    std::string names;
    for (const option* o : found) names += (names.empty() ? " (--" : ", --") + std::string(o->name);
    return ambiguous_option_msg + typed + names + ")";
}

}  // namespace

bool read_options(int argc, char** argv, const char* short_options, const option* long_options,
                  const TakeOption& take, std::vector<std::string>& operands, std::string& error)
{
    // ':' first: a missing value is told apart from an unknown option, and
    // getopt prints nothing of its own.
    std::string shorts = std::string(":") + short_options;
    opterr = 0;
    optind = 0;  // a fresh scan, also for a second command line in one process
    int key, index = -1;
    while ((key = getopt_long(argc, argv, shorts.c_str(), long_options, &index)) != -1) {
        const char* element = argv[optind - 1];  // the option's own element after a refusal
        if (key == '?') {
            error = refusal(optopt, element, long_options);
            return false;
        }
        if (key == ':') {
            key = optopt;
            if (!take(key, nullptr, name_of(key, element, long_options), error)) return false;
            continue;
        }
        std::string name = index >= 0 ? std::string("--") + long_options[index].name
                                      : std::string("-") + static_cast<char>(key);
        index = -1;
        if (!take(key, optarg ? optarg : "", name, error)) return false;  // "": an option without a value
    }
    for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
    return true;
}

}  // namespace cadhost
