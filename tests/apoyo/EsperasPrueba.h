#pragma once

// Included first in every test program (the test helpers' CMake forces it).
// Qt waits 5 s for a QTRY condition; on a busy machine (the whole suite at a
// load of 15 to 20) a worker thread's answer through a real server takes
// longer than that, and the test fails on a wait, not on the program. A wait
// ends as soon as its condition holds, so a longer bound costs nothing when
// the program is right; a test that needs another bound still names it.
#if __has_include(<QtTest/qtestcase.h>)
#include <QtTest/qtestcase.h>

inline constexpr int kEsperaPruebaMs = 30000;

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kEsperaPruebaMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kEsperaPruebaMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kEsperaPruebaMs)
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, kEsperaPruebaMs)
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, kEsperaPruebaMs)
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, kEsperaPruebaMs)
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, kEsperaPruebaMs)
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, kEsperaPruebaMs)
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, kEsperaPruebaMs)
#endif
