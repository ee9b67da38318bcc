/*
 * Writes an output so that a regular file is replaced whole or left as it was. The constructor
 * follows links and tries out the folder; write then fills a temporary file beside the target and
 * renames it into place. An existing target that is neither a regular file nor a directory is
 * opened at once and written directly. OutputFiles compares the names of two outputs and the
 * inputs before it constructs either output.
 */
#include "console/output_file.h"
#include "console/complaint.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <utility>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "cli_texts.h"
#include "field_rules.h"
#include "same_file.h"
#include "system_error_text.h"
#include "write_all.h"

namespace vaultcheck::cli {

namespace {

namespace fs = std::filesystem;

// A file made new beside target, which nobody else can have opened: its
// descriptor, or -1 with errno set.
int newFileBeside(const fs::path& target, std::string& name)
{
    std::random_device random;
    for (int tries = 0; tries < 100; ++tries) {
        fs::path candidate = target;
        // For report.xml this gives a name like report.xml.48213.tmp. Being in the target's
        // folder, it can later be renamed without crossing file systems.
        candidate += "." + std::to_string(random() % 1000000000u) + ".tmp";
        name = candidate.string();
#ifdef _WIN32
        const int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        // EEXIST means the name is taken, so another number is drawn. Other errors would meet the
        // next name too and end the search at once.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

int closeFile(int fd)
{
#ifdef _WIN32
    return ::_close(fd);
#else
    return ::close(fd);
#endif
}

} // namespace

OutputFile::OutputFile(const char* option, std::string path) : option_(option), path_(std::move(path))
{
    if (!wanted()) {
        return;
    }
    // Through its links, as far as they lead: the new file is made beside
    // the file the path reaches, a link to a file not made yet included.
    const fs::path target = FileReached(path_);
    target_ = target.string();
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) {
        complain(EISDIR);
        return;
    }
    // Renaming over a pipe or device would put a plain file in its place. It is kept open instead,
    // and writable_ stays false so that write uses the stream.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        stream_.open(target_, std::ios::binary | std::ios::app);
        if (!stream_.is_open()) {
            complain(errno);
        }
        return;
    }
    // Made and taken away again: the folder takes new files.
    std::string probe;
    const int fd = newFileBeside(target, probe);
    if (fd < 0) {
        complain(errno);
        return;
    }
    closeFile(fd);
    // Only the probe goes; an earlier file at the target is untouched until forgetPrevious or
    // write.
    fs::remove(probe, error);
    writable_ = true;
}

OutputFile::~OutputFile() = default;

void OutputFile::forgetPrevious()
{
    std::error_code ignored;
    if (writable_ && fs::is_regular_file(fs::status(target_, ignored))) {
        fs::remove(target_, ignored);
    }
}

bool OutputFile::write(const std::string& text)
{
    if (!wanted()) {
        // An output nobody asked for counts as written, so callers need no case for it.
        return true;
    }
    if (!writable_) {
        stream_ << text;
        // Flushed now, as a failure to write buffered text would otherwise show only after the
        // result was returned.
        stream_.flush();
        if (!stream_) {
            complain(errno);
            return false;
        }
        return true;
    }
    std::string temporary;
    const int fd = newFileBeside(target_, temporary);
    if (fd < 0) {
        complain(errno);
        return false;
    }
    bool done = WriteAll(fd, text);
    // Read at once, since the calls that follow may change errno.
    int error = done ? 0 : errno;
#ifndef _WIN32
    // The bytes reach the disk before the rename, so a crash cannot leave the target's name on a
    // file still lacking its content.
    if (done && ::fsync(fd) != 0) {
        done = false;
        error = errno;
    }
#endif
    // Closes after a failed write as well. Testing done second keeps the first error as the one
    // reported.
    if (closeFile(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    std::error_code renamed;
    if (done) {
        // Takes the place of an existing target in one step; until then the old content stays
        // readable.
        fs::rename(temporary, target_, renamed);
        done = !renamed;
        error = renamed.value();
    }
    if (!done) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        complain(error);
    }
    return done;
}

void OutputFile::complain(int error) const
{
    Complain(vaultcheck::SayFilled(texts::kCannotWriteFile, {option_, path_, SystemErrorText(error)}));
}

std::vector<InputFile> TlsInputFiles(const TlsSettings& settings)
{
    std::vector<InputFile> inputs;
    for (const std::string* file : {&settings.caFile, &settings.certFile, &settings.keyFile, &settings.keyPassFile}) {
        // An empty path is a setting not given, so there is no file to protect.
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
            Complain(vaultcheck::SayFilled(texts::kOutputIsInput, {option, file, std::string(Say(input.what))}));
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
        Complain(vaultcheck::SayFilled(texts::kOneFileTwice, {firstOption, secondOption, first}));
        // Returning here leaves first_ and second_ empty, and neither file has been created or
        // probed.
        return;
    }
    // The second output is checked only if the first is no input, so at most one complaint is
    // made.
    if (isAnInput(firstOption, first, inputs) || isAnInput(secondOption, second, inputs)) {
        return;
    }
    first_.emplace(firstOption, first);
    second_.emplace(secondOption, second);
}

} // namespace vaultcheck::cli
