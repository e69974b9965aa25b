// GNU command lines read with getopt_long, failures told in the programs'
// own words instead of getopt's.
#pragma once

#include <getopt.h>

#include <functional>
#include <string>
#include <vector>

namespace cadhost {

// Takes one option: its key (the short letter or the long option's val),
// its value (null when a required value is missing, empty for an option
// that takes none) and its name as the messages show it ("--open", "-o").
// False with the reason in error.
using TakeOption =
    std::function<bool(int key, const char* value, const std::string& name, std::string& error)>;

// Reads every option of argv (bundles, -oVALUE, --opt=VALUE, abbreviations of
// long options, "--" ending them), handing each to take; the arguments that
// are no options go to operands in their order. False with the reason in
// error: an unknown or ambiguous option, a value given to an option that
// takes none, or what take refused.
bool read_options(int argc, char** argv, const char* short_options, const option* long_options,
                  const TakeOption& take, std::vector<std::string>& operands, std::string& error);

}  // namespace cadhost
