#include "regular_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <variant>

namespace vaultcheck {
namespace {

struct LimitCase {
    const char* name;
    std::size_t size;
    std::size_t limit;
    bool taken;
};

// Sizes around the reader's 16 KiB chunks, each at its limit and one over:
// a file at the limit comes whole, one byte more is refused whole.
const LimitCase kLimits[] = {
    {"EmptyUnderAnyLimit", 0, 0, true},
    {"OneByteAtItsLimit", 1, 1, true},
    {"OneByteOverALimitOfNone", 1, 0, false},
    {"OneChunkAtItsLimit", 16384, 16384, true},
    {"OneChunkOverByOne", 16384, 16383, false},
    {"AChunkAndAByteAtItsLimit", 16385, 16385, true},
    {"AChunkAndAByteOverByOne", 16385, 16384, false},
    {"SeveralChunksUnlimited", 100000, static_cast<std::size_t>(-1), true},
};

class RegularFileLimits : public ::testing::TestWithParam<LimitCase> { };

TEST_P(RegularFileLimits, AFileAtItsLimitComesWholeAndAboveItIsRefused)
{
    const LimitCase& c = GetParam();
    const std::string path = testing::TempDir() + "regular_file_" + c.name;
    std::string bytes(c.size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    const auto read = ReadRegularFile(path, c.limit);
    std::filesystem::remove(path);
    if (c.taken) {
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read), bytes);
    } else {
        ASSERT_TRUE(std::holds_alternative<FileRefusal>(read));
        EXPECT_EQ(std::get<FileRefusal>(read).kind, FileRefusal::Kind::TooLarge);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RegularFileLimits, testing::ValuesIn(kLimits),
                         [](const testing::TestParamInfo<LimitCase>& p) { return p.param.name; });

// What is not a regular file is refused without a read that could block
// (a pipe with no writer) or never end (a device).
TEST(RegularFile, OnlyARegularFileIsRead)
{
    const std::string pipe = testing::TempDir() + "regular_file_pipe";
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero"), testing::TempDir()}) {
        const auto read = ReadRegularFile(path, 1024);
        ASSERT_TRUE(std::holds_alternative<FileRefusal>(read)) << path;
        EXPECT_EQ(std::get<FileRefusal>(read).kind, FileRefusal::Kind::NotRegular) << path;
    }
    std::filesystem::remove(pipe);

    const auto missing = ReadRegularFile("/nonexistent/file");
    ASSERT_TRUE(std::holds_alternative<FileRefusal>(missing));
    EXPECT_EQ(std::get<FileRefusal>(missing).kind, FileRefusal::Kind::Unreadable);
    EXPECT_EQ(std::get<FileRefusal>(missing).systemError, ENOENT);
}

} // namespace
} // namespace vaultcheck
