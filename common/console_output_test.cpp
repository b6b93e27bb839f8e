/*
 * Checks that captures nest, keep the order of writing and stay separate between threads.
 */
#include "common/console_output.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ConsoleOutputTest, ACaptureTakesThisThreadsTextInOrder) {
  ConsoleCapture outer;
  ConsolePrint("a%d ", 1);
  const std::string longer(300, 'x');  // longer than a message usually is
  {
    ConsoleCapture inner;
    // This makes 306 characters (300, the bar and " 2.50"), past the 256-byte buffer, so the
    // second formatting runs.
    ConsolePrint("%s|%5.2f", longer.c_str(), 2.5);
    ConsoleWrite("!");
    EXPECT_EQ(inner.text(), longer + "| 2.50!");
  }
  ConsoleWrite("b");  // the outer capture again
  std::string other_thread;
  std::thread([&] {
    ConsoleCapture own;
    // The outer capture must not receive this, as it belongs to the other thread.
    ConsolePrint("c");
    other_thread = own.text();
  }).join();
  EXPECT_EQ(outer.text(), "a1 b");
  EXPECT_EQ(other_thread, "c");
}

}  // namespace
}  // namespace common
