// A file an option asks the results to be written to, opened before any
// request goes out, so that a path that cannot be written is found before
// the HSM is loaded or the suite run, not after. What the file held is
// kept until the results replace it, and a file made only to be sure of it
// is taken away again when nothing is written (a refused run, a recording
// too large to be kept).
#ifndef VAULTCHECK_CLI_OUTPUT_FILE_H
#define VAULTCHECK_CLI_OUTPUT_FILE_H

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "language.h"
#include "tls_settings.h"

namespace vaultcheck::cli {

class OutputFile {
public:
    // option names the file in messages; an empty path asks for no file.
    OutputFile(const char* option, std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool wanted() const { return !path_.empty(); }
    // False, said on standard error, when the file could not be opened.
    bool usable() const { return !wanted() || stream_.is_open(); }

    // False, said on standard error, when the text did not all reach it.
    bool write(const std::string& text);

private:
    void complain() const;

    const char* option_;
    std::string path_;
    bool existed_ = false;
    bool written_ = false;
    std::ofstream stream_;
};

// A file the command reads (a suite, a commands file, a TLS file), which
// no output may replace: what it is, for the message, and its path.
struct InputFile {
    Bilingual what;
    std::string path;
};

// The files TLS reads with these settings.
std::vector<InputFile> TlsInputFiles(const TlsSettings& settings);

// The two files a command's options ask for, each as above; refused (and
// said on standard error) when they name one file (same_file.h), which
// would keep only what was written last, or either is one of the inputs,
// which the results would replace.
class OutputFiles {
public:
    OutputFiles(const char* firstOption, const std::string& first, const char* secondOption,
                const std::string& second, const std::vector<InputFile>& inputs = {});

    // Both can be written: neither option names a file that cannot be.
    bool usable() const { return first_ && second_ && first_->usable() && second_->usable(); }
    OutputFile& first() { return *first_; }
    OutputFile& second() { return *second_; }

private:
    std::optional<OutputFile> first_;
    std::optional<OutputFile> second_;
};

} // namespace vaultcheck::cli

#endif
