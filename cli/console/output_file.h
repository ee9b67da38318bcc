// A file an option asks the results to be written to, opened before any
// request goes out, so that a path that cannot be written is found before
// the HSM is loaded or the suite run, not after. The results go to a new
// file beside it (through links, beside the file they lead to), which then
// takes its name in one step: the file is never seen half-written, and a
// program ended at any moment leaves it as it was or with all the results
// (the new file is made when the results are written, so an end before
// leaves nothing beside it).
// A device or a pipe named as the file is written to directly.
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
    bool usable() const { return !wanted() || writable_ || stream_.is_open(); }

    // Takes away what the file held, when the run it is to hold has begun:
    // a run ended at once then leaves no file, not an earlier run's.
    void forgetPrevious();

    // False, said on standard error, when the text did not all reach it.
    // Once only.
    bool write(const std::string& text);

private:
    void complain(int error) const;

    const char* option_;
    std::string path_;
    std::string target_;   // path_ through its links
    bool writable_ = false; // a file could be made beside it
    std::ofstream stream_;  // a device or a pipe, written in place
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
