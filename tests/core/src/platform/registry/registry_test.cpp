#include "core/src/platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace reg = plat::registry;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("ozv_registry_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    reg::registry_folder_set(folder_.c_str());
  }
  void TearDown() override {
    reg::registry_folder_set(nullptr);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(RegistryTest, OpeningAMissingKeyFailsAndCreatingMakesIt) {
  reg::HKEY key = nullptr;
  EXPECT_EQ(reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, "Software\\Maker\\Tool", 0, reg::KEY_READ, &key),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  ASSERT_EQ(reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, "Software\\Maker\\Tool", 0, nullptr, 0,
                                 reg::KEY_ALL_ACCESS, nullptr, &key, &disposition),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(disposition, reg::REG_CREATED_NEW_KEY);
  reg::RegCloseKey(key);
  // Case and separators do not matter.
  ASSERT_EQ(reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, "software/MAKER/tool", 0, reg::KEY_READ, &key),
            static_cast<LONG>(ERROR_SUCCESS));
  reg::RegCloseKey(key);
  // The other root is a store of its own.
  EXPECT_EQ(reg::RegOpenKeyExA(reg::HKEY_LOCAL_MACHINE, "Software\\Maker\\Tool", 0, reg::KEY_READ, &key),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, ValuesKeepTypeAndBytesAndTheSizeContract) {
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, "K", 0, nullptr, 0, reg::KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr),
            0);
  const DWORD number = 0x12345678;
  ASSERT_EQ(reg::RegSetValueExA(key, "Number", 0, reg::REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
  ASSERT_EQ(reg::RegSetValueExA(key, "Text", 0, reg::REG_SZ, reinterpret_cast<const BYTE*>("a b\n]"), 5), 0);
  reg::RegCloseKey(key);

  ASSERT_EQ(reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, "k", 0, reg::KEY_READ, &key), 0);
  DWORD type = 0;
  DWORD size = 0;
  ASSERT_EQ(reg::RegQueryValueExA(key, "TEXT", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(type, reg::REG_SZ);
  EXPECT_EQ(size, 5u);
  char small[2];
  size = sizeof small;
  EXPECT_EQ(reg::RegQueryValueExA(key, "Text", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            reg::ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  char text[16] = {};
  size = sizeof text;
  ASSERT_EQ(reg::RegQueryValueExA(key, "Text", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
  EXPECT_EQ(std::string(text, size), "a b\n]");
  DWORD read = 0;
  size = 4;
  ASSERT_EQ(reg::RegQueryValueExA(key, "Number", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), 0);
  EXPECT_EQ(type, reg::REG_DWORD);
  EXPECT_EQ(read, number);
  EXPECT_EQ(reg::RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(reg::RegDeleteValueA(key, "number"), 0);
  EXPECT_EQ(reg::RegQueryValueExA(key, "Number", nullptr, &type, nullptr, &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  reg::RegCloseKey(key);
}

TEST_F(RegistryTest, AnUnchangedValueIsNotRewritten) {
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, "K", 0, nullptr, 0, reg::KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr),
            0);
  // Every rewrite replaces the file, so it gets a new inode.
  const std::string file = (folder_ / "user.reg").string();
  auto inode = [&] {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const DWORD one = 1;
  const DWORD two = 2;
  auto bytes = [](const DWORD& v) { return reinterpret_cast<const BYTE*>(&v); };
  ASSERT_EQ(reg::RegSetValueExA(key, "Value", 0, reg::REG_DWORD, bytes(one), 4), 0);
  const auto first = inode();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(reg::RegSetValueExA(key, "Value", 0, reg::REG_DWORD, bytes(one), 4), 0);
  EXPECT_EQ(inode(), first);
  // A change of data, type or the name's spelling is written.
  const struct {
    const char* name;
    DWORD type;
    const DWORD* data;
  } changes[] = {{"Value", reg::REG_DWORD, &two}, {"Value", reg::REG_BINARY, &two}, {"VALUE", reg::REG_BINARY, &two}};
  for (const auto& change : changes) {
    const auto before = inode();
    EXPECT_EQ(reg::RegSetValueExA(key, change.name, 0, change.type, bytes(*change.data), 4), 0);
    EXPECT_NE(inode(), before) << change.name << " " << change.type;
  }
  reg::RegCloseKey(key);
}

TEST(RegistryHive, FormatAndParseRoundTripAndBadTextIsRefused) {
  reg::RegHive hive;
  hive.keys["a\\b"]["x"] = reg::RegValue{"X", reg::REG_BINARY, {0, 1, 0xFF}};
  hive.keys["c"];
  const std::string text = reg::registry_hive_format(hive);
  reg::RegHive back;
  ASSERT_TRUE(reg::registry_hive_parse(text.data(), text.size(), &back));
  ASSERT_EQ(back.keys.size(), 2u);
  EXPECT_EQ(back.keys["a\\b"]["x"].name, "X");
  EXPECT_EQ(back.keys["a\\b"]["x"].data, (std::vector<BYTE>{0, 1, 0xFF}));

  const char* bad[] = {"V 41 1 41\n", "K 4\n", "K zz\n", "Q 41\n", "K 41\nV 41 x 41\n", "K 41\nV 41 1 4g\n"};
  for (const char* text : bad) {
    reg::RegHive h;
    EXPECT_FALSE(reg::registry_hive_parse(text, std::strlen(text), &h)) << text;
  }
}

}  // namespace
