// A folder of a test's own under the system's temporary one, removed with
// everything in it when the test ends, and a file's whole content.
#ifndef TESTSUPPORT_SCRATCH_FOLDER_H
#define TESTSUPPORT_SCRATCH_FOLDER_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchFolder {
public:
    // name makes it the test's: the process id keeps parallel runs apart.
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("vaultcheck-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ContentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testsupport

#endif
