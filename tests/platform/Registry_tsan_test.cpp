/*
 * Exercises the registry calls from several threads at once: first as independent writers, then as
 * one reader against an open batch. In the first test the writers share nothing but the registry,
 * each opening and closing its own key handle in every round. In both tests the final checks run
 * only after the threads are joined, so they see finished work.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/Registry.h"
#include "support/RegistryCalls.h"
#include "support/TempRegistry.h"

namespace {

TEST(RegistryThreads, WritersOnSeveralThreadsLoseNothing) {
  TempRegistry reg;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) {
        HKEY k = nullptr;
        // Threads 0 and 2 share key T0 and threads 1 and 3 share T1, so two writers compete for
        // each key while it is created and filled.
        std::string key = "Software\\T" + std::to_string(t % 2);
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                 nullptr),
                  ERROR_SUCCESS);
        uint32_t v = uint32_t(i);
        // Thread and round are both in the name, so no writer replaces another's value: 2 threads
        // of 20 rounds leave the 40 values per key counted below.
        std::string name = "v" + std::to_string(t) + "_" + std::to_string(i);
        ASSERT_EQ(RegSetValueEx(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
                  ERROR_SUCCESS);
        DWORD type = REG_DWORD, size = 4;
        uint32_t back = 0;
        EXPECT_EQ(RegQueryValueEx(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&back), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(back, v);
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < 2; ++t) {
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, ("Software\\T" + std::to_string(t)).c_str(), 0, KEY_READ, &k),
              ERROR_SUCCESS);
    DWORD values = 0;
    RegQueryInfoKey(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                    nullptr, nullptr);
    EXPECT_EQ(values, 40u);
    RegCloseKey(k);
  }
}

// Other threads wait for a batch to end: they see the file before it or after it, never a part.
TEST(RegistryThreads, OtherThreadsWaitForABatch) {
  TempRegistry reg;
  HKEY base = CreateKey("A");
  std::atomic<bool> started{false};
  // A plain variable is enough here: the other thread writes it, and this one reads it only after
  // join.
  std::optional<uint32_t> seen;
  std::thread other;
  {
    TRegistryBatch batch;
    SetDword(base, "One", 1);
    other = std::thread([&] {
      started = true;
      HKEY k = nullptr;
      if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &k) == ERROR_SUCCESS) {
        // A reader let in before Commit would find One without Two, and seen would not be 2.
        seen = QueryDword(k, "Two");
        RegCloseKey(k);
      }
    });
    while (!started) std::this_thread::yield();
    usleep(20000);  // lets the other thread reach its call, which must wait
    SetDword(base, "Two", 2);
    EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
  }
  other.join();
  EXPECT_EQ(seen, 2u);
  RegCloseKey(base);
}

}  // namespace
