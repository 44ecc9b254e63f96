#pragma once
// Waiting for a condition inside a GoogleTest body while Qt's events run. QTest's QTRY_*
// macros report through QTest's own log and return silently outside a QTest test function,
// so a GoogleTest case using them passes when the wait times out; these fail the case.
#include <QTest>
#include <gtest/gtest.h>

#define VLT_WAIT_VERIFY(expr, timeoutMs)                                                          \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(expr); }, (timeoutMs))) \
        << "still false after " << (timeoutMs) << " ms: " #expr

#define VLT_WAIT_COMPARE(actual, expected, timeoutMs)                                         \
    do {                                                                                      \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, (timeoutMs)); \
        ASSERT_TRUE((actual) == (expected)) << "unequal after " << (timeoutMs) << " ms: " #actual \
                                            << " and " #expected;                             \
    } while (0)
