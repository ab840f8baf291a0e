// The credential file: owner-only, whole secrets of any bytes, each name on its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TempDir.h"
#include "platform/Credentials.h"

namespace dab {
namespace {

TEST(FileCredentials, KeepsSecretsOwnerOnlyAndWhole) {
    test::TempDir dir("credentials");
    const auto file = dir / "credentials";
    {
        // An older file readable by everyone gets the owner-only mode at the next write.
        std::ofstream(file) << "other\tvalue\n";
        ::chmod(file.c_str(), 0644);
    }
    FileCredentials store(file);
    const std::string awkward = "tab\there\nnew line \\ back\\tslash";
    ASSERT_TRUE(store.Store("userPassword", awkward));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    FileCredentials reopened(file);
    EXPECT_EQ(reopened.Load("userPassword"), awkward);
    EXPECT_EQ(reopened.Load("other"), "value");
    EXPECT_FALSE(reopened.Load("missing"));

    reopened.Erase("userPassword");
    EXPECT_FALSE(reopened.Load("userPassword"));
    EXPECT_EQ(reopened.Load("other"), "value");
    reopened.Erase("other");
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing left: no file
}

TEST(FileCredentials, ADamagedFileLosesOnlyItsBrokenLines) {
    test::TempDir dir("damaged");
    const auto file = dir / "credentials";
    std::ofstream(file) << "no tab on this line\nuserPassword\tkept\n\xff\xfe";
    FileCredentials store(file);
    EXPECT_EQ(store.Load("userPassword"), "kept");
}

TEST(FileCredentials, AnUnwritableDirectoryRefusesTheSecret) {
    FileCredentials store("/proc/no-such-dir/credentials");
    EXPECT_FALSE(store.Store("userPassword", "x"));
    EXPECT_FALSE(store.Load("userPassword"));
}

}  // namespace
}  // namespace dab
