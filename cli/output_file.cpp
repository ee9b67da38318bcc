/*
 * Probes each wanted path by opening it for append, which creates a missing file but leaves old
 * content alone; write() later truncates and fills it. The existed_ and written_ flags carry the
 * state between constructor, write() and destructor, which removes a file the probe made if no
 * write was tried.
 */
#include "output_file.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <utility>

#include "cli_texts.h"
#include "field_rules.h"
#include "system_error_text.h"

namespace vaultcheck::cli {

OutputFile::OutputFile(const char* option, std::string path) : option_(option), path_(std::move(path))
{
    if (wanted()) {
        std::error_code ignored;
        // Asked before the open, because append mode creates a missing file and it would then seem
        // to have been there already.
        existed_ = std::filesystem::exists(path_, ignored);
        stream_.open(path_, std::ios::binary | std::ios::app);
        if (!stream_.is_open()) {
            complain();
        }
    }
}

OutputFile::~OutputFile()
{
    if (stream_.is_open() && !written_ && !existed_) {
        stream_.close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool OutputFile::write(const std::string& text)
{
    if (!wanted()) {
        return true;
    }
    // Set before the attempt, so a file whose write failed halfway stays on disk after
    // destruction.
    written_ = true;
    // An ofstream that is still open refuses a second open, so the append stream is closed before
    // the truncating one starts.
    stream_.close();
    stream_.open(path_, std::ios::binary | std::ios::trunc);
    stream_ << text;
    // Closing flushes the buffer, so a full disk shows up in the stream state tested next.
    stream_.close();
    if (!stream_) {
        complain();
        return false;
    }
    return true;
}

void OutputFile::complain() const
{
    std::cerr << fieldrules::Said(texts::kCannotWriteFile, {option_, path_, SystemErrorText(errno)}) << "\n";
}

namespace {

bool nameOneFile(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty()) {
        return false;
    }
    std::error_code ignored;
    return first == second ||
        std::filesystem::weakly_canonical(first, ignored) == std::filesystem::weakly_canonical(second, ignored) ||
        std::filesystem::equivalent(first, second, ignored);
}

} // namespace

OutputFiles::OutputFiles(const char* firstOption, const std::string& first, const char* secondOption,
                         const std::string& second)
{
    // Checked before either is opened, which may make it.
    if (nameOneFile(first, second)) {
        std::cerr << fieldrules::Said(texts::kOneFileTwice, {firstOption, secondOption, first}) << "\n";
        // Both optionals stay empty here, so usable() is false and first() and second() must not
        // be called.
        return;
    }
    first_.emplace(firstOption, first);
    second_.emplace(secondOption, second);
}

} // namespace vaultcheck::cli
