// The main of a Qt Test program: a scratch home first, then the application and the tests.
#pragma once

#include <QApplication>
#include <QtTest>

#include "tests/common/scratch_home.h"

#define TANDREL_QTEST_MAIN(TestObject)              \
  int main(int argc, char** argv) {                 \
    tandrel::testing::UseScratchHome();             \
    QApplication app(argc, argv);                   \
    TestObject tc;                                  \
    QTEST_SET_MAIN_SOURCE_PATH                      \
    return QTest::qExec(&tc, argc, argv);           \
  }
