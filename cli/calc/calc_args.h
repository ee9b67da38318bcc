// What calc's command line gave, as text: each subcommand fills the
// fields it has, and its calculator checks them (a refusal names the
// option).
#ifndef VAULTCHECK_CLI_CALC_ARGS_H
#define VAULTCHECK_CLI_CALC_ARGS_H

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vaultcheck::cli::calc {

struct CalcArgs {
    std::string command; // "kcv", "pinblock encode", ...
    bool json = false;
    std::string value; // the positional KEY, BLOCK, DATA
    bool aes = false;
    std::optional<std::size_t> length;
    std::string method = "cmac";
    std::string format, pin, pan, key;
    std::string pvk, pvki, cvk, expiry, serviceCode;
    std::string validationData, decimalisation, offset;
    std::optional<std::size_t> checkLength;
    std::string algorithm, padding = "1";
    bool text = false;
    std::string keyType, scheme, lmkFile, zmk, kbpk, header;

    CalcArgs() = default;
    CalcArgs(const CalcArgs&) = delete;
    CalcArgs& operator=(const CalcArgs&) = delete;
    // The fields that may hold a key or a PIN are wiped when it goes.
    ~CalcArgs();
};

// The result: its lines as text, and the object --format json prints.
struct CalcOutput {
    std::vector<std::string> lines;
    nlohmann::ordered_json json;
};

} // namespace vaultcheck::cli::calc

#endif
