/*
 * Opens result files before the work and fills them after it. An OutputFile is opened for
 * appending, reopened empty by write(), and removed by its destructor if it was created here and
 * never written. OutputFiles checks both paths first; a refusal leaves both members empty, which
 * makes usable() false.
 */
#include "output_file.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <utility>

#include "cli_texts.h"
#include "field_rules.h"
#include "same_file.h"
#include "system_error_text.h"

namespace vaultcheck::cli {

OutputFile::OutputFile(const char* option, std::string path) : option_(option), path_(std::move(path))
{
    if (wanted()) {
        std::error_code ignored;
        // Asked before the open, which creates a missing file; the destructor relies on the
        // answer.
        existed_ = std::filesystem::exists(path_, ignored);
        // Append mode proves the path can be written without touching what the file holds.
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
    // Set before the outcome is known: after an attempt to write, the destructor no longer removes
    // the file.
    written_ = true;
    stream_.close();
    stream_.open(path_, std::ios::binary | std::ios::trunc);
    stream_ << text;
    // Closing flushes what is still buffered, so a full disk can show only here; the stream is
    // therefore tested afterwards.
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

std::vector<InputFile> TlsInputFiles(const TlsSettings& settings)
{
    std::vector<InputFile> inputs;
    for (const std::string* file : {&settings.caFile, &settings.certFile, &settings.keyFile, &settings.keyPassFile}) {
        if (!file->empty()) {
            inputs.push_back({texts::kInputTls, *file});
        }
    }
    return inputs;
}

namespace {

// The input option's file is, said on standard error; else nothing.
bool isAnInput(const char* option, const std::string& file, const std::vector<InputFile>& inputs)
{
    for (const InputFile& input : inputs) {
        if (NameOneFile(file, input.path)) {
            std::cerr << fieldrules::Said(texts::kOutputIsInput, {option, file, std::string(Say(input.what))})
                      << "\n";
            return true;
        }
    }
    return false;
}

} // namespace

OutputFiles::OutputFiles(const char* firstOption, const std::string& first, const char* secondOption,
                         const std::string& second, const std::vector<InputFile>& inputs)
{
    // Checked before either is opened, which may make it.
    if (NameOneFile(first, second)) {
        std::cerr << fieldrules::Said(texts::kOneFileTwice, {firstOption, secondOption, first}) << "\n";
        return;
    }
    if (isAnInput(firstOption, first, inputs) || isAnInput(secondOption, second, inputs)) {
        return;
    }
    // Built in place, as OutputFile cannot be copied. first() and second() may be called only when
    // this point was reached.
    first_.emplace(firstOption, first);
    second_.emplace(secondOption, second);
}

} // namespace vaultcheck::cli
