/*
 * Turns a key option's value into a SecretText, from the value itself, a file or standard input;
 * FirstLine trims what the last two give and wipes its untrimmed copies.
 */
#include "key_input.h"

#include <openssl/crypto.h>

#include <iostream>

#include "calc_help_texts.h"
#include "problems.h"
#include "text_file.h"

namespace vaultcheck::cli::calc {

namespace {

// The first line, without its end or surrounding blanks.
std::string FirstLine(std::string text)
{
    // Without a newline, find gives npos and substr takes the whole text.
    std::string line = text.substr(0, text.find('\n'));
    OPENSSL_cleanse(text.data(), text.size());
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    // Blanks inside stay: " ab c\r" gives first 1 and last 4, so "ab c". A blank line gives an
    // empty text.
    std::string trimmed = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    OPENSSL_cleanse(line.data(), line.size());
    return trimmed;
}

} // namespace

paycrypto::SecretText ReadKeyInput(std::string_view value, std::string_view field)
{
    if (value == "-") {
        // Lasts for the process: a second getline would take the next line as another key.
        static bool taken = false;
        if (taken) {
            throw paycrypto::Error(std::string(field), paycrypto::Problem::Unreadable, std::string(Say(kTwoStdin)));
        }
        taken = true;
        std::string line;
        std::getline(std::cin, line);
        return paycrypto::SecretText(FirstLine(std::move(line)));
    }
    if (!value.empty() && value[0] == '@') {
        return paycrypto::SecretText(FirstLine(paycrypto::ReadTextFile(std::string(value.substr(1)), 4096, field)));
    }
    return paycrypto::SecretText(std::string(value));
}

} // namespace vaultcheck::cli::calc
