// The byte copier: counts, exact bytes, replaced destinations (links too), and every
// failure ending in -1 with the copier's alert.
#include <gtest/gtest.h>

#include "copy_file.h"
#include "fake_ads.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace {

class CopyFile : public ::testing::Test {
protected:
    void SetUp() override { fake_ads::reset(); }
    TempDir dir;
};

// Bytes that text mode would change (CR, LF, ^Z) in a pattern that shows any
// lost or repeated buffer.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = "\r\n\x1A\xFF"[i % 4] + static_cast<char>(i / 4 % 7);
    return bytes;
}

TEST_F(CopyFile, CopiesEverySizeWholeAndCountsIt)
{
    for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 5000u}) {
        SCOPED_TRACE(size);
        std::string bytes = pattern(size);
        write_bytes(dir / "src", bytes);
        EXPECT_EQ(copy_file((dir / "dst").c_str(), (dir / "src").c_str()), static_cast<int>(size));
        EXPECT_EQ(read_bytes(dir / "dst"), bytes);
    }
    EXPECT_TRUE(fake_ads::calls("alert").empty());
}

TEST_F(CopyFile, ReplacesAnExistingDestination)
{
    write_bytes(dir / "src", "new");
    write_bytes(dir / "dst", "an older and longer file");
    EXPECT_EQ(copy_file((dir / "dst").c_str(), (dir / "src").c_str()), 3);
    EXPECT_EQ(read_bytes(dir / "dst"), "new");
}

TEST_F(CopyFile, ALinkAtTheDestinationIsReplacedNotWrittenThrough)
{
    write_bytes(dir / "src", "new");
    write_bytes(dir / "victim", "not yours");
    std::filesystem::create_symlink(dir / "victim", dir / "dst");
    std::filesystem::create_symlink(dir / "nothing_yet", dir / "dangling");
    for (const char* name : {"dst", "dangling"}) {
        EXPECT_EQ(copy_file((dir / name).c_str(), (dir / "src").c_str()), 3) << name;
        EXPECT_FALSE(std::filesystem::is_symlink(dir / name)) << name;
        EXPECT_EQ(read_bytes(dir / name), "new");
    }
    EXPECT_EQ(read_bytes(dir / "victim"), "not yours");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing_yet"));
}

TEST_F(CopyFile, MissingSourceLeavesTheDestinationAlone)
{
    write_bytes(dir / "dst", "keep me");
    std::string source = (dir / "missing").string();
    EXPECT_EQ(copy_file((dir / "dst").c_str(), source.c_str()), -1);
    EXPECT_EQ(read_bytes(dir / "dst"), "keep me");
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim lesen von " + source + "."});
}

TEST_F(CopyFile, UnopenableDestinationIsReported)
{
    write_bytes(dir / "src", "data");
    std::filesystem::create_directory(dir / "dst");
    std::string destination = (dir / "dst").string();
    EXPECT_EQ(copy_file(destination.c_str(), (dir / "src").c_str()), -1);
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim schreiben von " + destination + "."});
}

TEST_F(CopyFile, ReadErrorIsAFailureNotAnEnd)
{
    // A directory opens for reading but every read fails.
    std::filesystem::create_directory(dir / "src");
    std::string source = (dir / "src").string();
    EXPECT_EQ(copy_file((dir / "dst").c_str(), source.c_str()), -1);
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim lesen von " + source + "."});
}

TEST_F(CopyFile, FullDiskIsAFailureAndLeavesTheOldFile)
{
    // Small enough to fail only when the close flushes, and large enough
    // to fail while writing.
    for (std::size_t size : {10u, 100000u}) {
        SCOPED_TRACE(size);
        fake_ads::reset();
        write_bytes(dir / "src", pattern(size));
        write_bytes(dir / "dst", "old");
        std::string destination = (dir / "dst").string();
        {
            FileSizeLimit full(size / 2);
            EXPECT_EQ(copy_file(destination.c_str(), (dir / "src").c_str()), -1);
        }
        EXPECT_EQ(fake_ads::calls("alert"),
                  std::vector<std::string>{"alert Fehler beim schreiben von " + destination + "."});
        EXPECT_EQ(read_bytes(dir / "dst"), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
            << "a temporary file is left";
    }
}

}  // namespace
