#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include "base/fileops.h"

int main(int argc, char** argv) {
  OleInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  // Tests hold files on purpose: a short wait for a held file keeps them quick; the tests of
  // the wait itself set the full one.
  lk::SetRetryBudgetForTests(30);
  int rc = RUN_ALL_TESTS();
  OleUninitialize();
  return rc;
}
